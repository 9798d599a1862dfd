// ConfigError: the stop of the configuration unit. It unwinds to main, which
// prints an empty line and the "[CNF10]" line and ends with exit code 0.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/stop.h"

namespace qz {

enum class ConfigErrorCode {
  kVariableNotSet = 20,
  kCannotOpen = 21,
  kKeyNotFound = 22,
  kInvalidForeground = 23,
  kInvalidBackground = 24,
};

using ConfigError = Stop<ConfigErrorCode>;

// What each stop prints after "[CNF10]": the part before the stop's text
// (a name, a key or a value) and the part after it.
struct ConfigMessage {
  ConfigErrorCode Code;
  std::string_view Before;
  std::string_view After;
};

inline constexpr std::array<ConfigMessage, 5> kConfigMessages = {{
    {ConfigErrorCode::kVariableNotSet, " Environment variable ", " not set."},
    {ConfigErrorCode::kCannotOpen, " Cannot open file: ", ""},
    {ConfigErrorCode::kKeyNotFound, " QZ.CNF variable ", " not found."},
    {ConfigErrorCode::kInvalidForeground, " Invalid foreground colour: ", ""},
    {ConfigErrorCode::kInvalidBackground, " Invalid background colour: ", ""},
}};

static_assert(HoldsEveryCodeInOrder(kConfigMessages));

// The line that the stop prints after its empty line; the stop's text (a
// path or a value from QZ.CNF) is shown as ConsoleText shows it.
std::string ConfigErrorLine(const ConfigError& error);

}  // namespace qz
