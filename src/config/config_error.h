// ConfigError: the stop of the configuration unit. It unwinds to main, which
// prints an empty line and the "[CNF10]" line and ends with exit code 0.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qz {

enum class ConfigErrorCode {
  kVariableNotSet = 20,         // " Environment variable ", name, " not set."
  kCannotOpen = 21,             // " Cannot open file: ", name
  kKeyNotFound = 22,            // " QZ.CNF variable ", key, " not found."
  kInvalidForeground = 23,      // " Invalid foreground colour: ", value
  kInvalidBackground = 24,      // " Invalid background colour: ", value
};

class ConfigError : public std::runtime_error {
 public:
  ConfigError(ConfigErrorCode code, std::string_view text)
      : std::runtime_error(std::string(text)), code_(code), text_(text.substr(0, 255)) {}

  ConfigErrorCode Code() const { return code_; }
  const std::string& Text() const { return text_; }

 private:
  ConfigErrorCode code_;
  std::string text_;
};

// The line that the stop prints after its empty line.
std::string ConfigErrorLine(const ConfigError& error);

}  // namespace qz
