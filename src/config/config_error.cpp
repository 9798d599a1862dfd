#include "config/config_error.h"

namespace qz {

std::string ConfigErrorLine(const ConfigError& error) {
  auto index = static_cast<std::size_t>(static_cast<int>(error.Code()) - kFirstConfigCode);
  assert(index < kConfigMessages.size());
  const ConfigMessage& message = kConfigMessages[index];
  return "[CNF10]" + std::string(message.Before) + error.Text() + std::string(message.After);
}

}  // namespace qz
