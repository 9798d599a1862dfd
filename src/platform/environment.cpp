#include "platform/environment.h"

#include <cstdlib>

#include "text/upper_case.h"

namespace qz {

std::string ReadEnvironment(std::string_view name) {
  std::string capitals(name);
  for (char& c : capitals) c = UpperCaseChar(c);
  const char* value = std::getenv(capitals.c_str());
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace qz
