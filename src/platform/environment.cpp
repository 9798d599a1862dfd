/*
 * Looks a variable up under its name in capitals; a caller cannot tell an unset variable from an
 * empty one.
 */
#include "platform/environment.h"

#include "platform/system_calls.h"
#include "text/upper_case.h"

namespace qz {

std::string ReadEnvironment(std::string_view name) {
  std::string capitals(name);
  for (char& c : capitals) c = UpperCaseChar(c);
  const char* value = Sys().GetEnv(capitals.c_str());
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace qz
