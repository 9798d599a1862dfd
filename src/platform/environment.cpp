#include "platform/environment.h"

#include <cstdlib>

namespace qz {

std::string ReadEnvironment(std::string_view name) {
  std::string capitals(name);
  for (char& c : capitals) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const char* value = std::getenv(capitals.c_str());
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace qz
