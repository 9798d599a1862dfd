// ConfigError: the stop of the configuration unit. It unwinds to main, which
// prints an empty line and the "[CNF10]" line and ends with exit code 0.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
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

// The table holds every code once, in order, so a code is its own index.
inline constexpr int kFirstConfigCode = 20;
static_assert([] {
  for (std::size_t i = 0; i < kConfigMessages.size(); ++i) {
    if (static_cast<int>(kConfigMessages[i].Code) != kFirstConfigCode + static_cast<int>(i)) return false;
  }
  return true;
}());

// The line that the stop prints after its empty line.
std::string ConfigErrorLine(const ConfigError& error);

}  // namespace qz
