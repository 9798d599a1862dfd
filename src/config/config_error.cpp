#include "config/config_error.h"

namespace qz {

std::string ConfigErrorLine(const ConfigError& error) {
  const std::string& text = error.Text();
  switch (error.Code()) {
    case ConfigErrorCode::kVariableNotSet:
      return "[CNF10] Environment variable " + text + " not set.";
    case ConfigErrorCode::kCannotOpen:
      return "[CNF10] Cannot open file: " + text;
    case ConfigErrorCode::kKeyNotFound:
      return "[CNF10] QZ.CNF variable " + text + " not found.";
    case ConfigErrorCode::kInvalidForeground:
      return "[CNF10] Invalid foreground colour: " + text;
    case ConfigErrorCode::kInvalidBackground:
      return "[CNF10] Invalid background colour: " + text;
  }
  return "[CNF10]";
}

}  // namespace qz
