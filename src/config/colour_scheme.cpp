/*
 * Turns the colour numbers of the configuration into the ANSI texts of the nine pairs. For each
 * pair the foreground is read first and then the background, and the first bad value ends the work
 * with a ConfigError.
 */
#include "config/colour_scheme.h"

#include "config/config_error.h"
#include "text/number.h"

namespace qz {
namespace {

// The colour number in the first two characters of the key's value.
std::int64_t ReadColourNumber(std::string_view key, const ConfigList& list, ConfigErrorCode fault,
                              BoundedText<2>& text) {
  // Handed back to the caller as well, which quotes it when the number is out of range.
  text = FindConfigValue(key, list);
  std::int64_t number = 0;
  if (!ConvertNumber(text.View(), number)) throw ConfigError(fault, text.View());
  return number;
}

void ReadForeground(ColourPair& pair, std::string_view key, const ConfigList& list) {
  BoundedText<2> text;
  std::int64_t number = ReadColourNumber(key, list, ConfigErrorCode::kInvalidForeground, text);
  // 8 to 15 are the bright forms of 0 to 7: 14 sets bright and becomes 6, which is "33". The range
  // test comes after the subtraction, so 16 becomes 8 and is refused.
  pair.Bright = number > 7 ? "1" : "0";
  if (number > 7) number -= 8;
  if (number < 0 || number > 7) throw ConfigError(ConfigErrorCode::kInvalidForeground, text.View());
  pair.Foreground = kForegrounds[static_cast<std::size_t>(number)];
}

void ReadBackground(ColourPair& pair, std::string_view key, const ConfigList& list) {
  BoundedText<2> text;
  std::int64_t number = ReadColourNumber(key, list, ConfigErrorCode::kInvalidBackground, text);
  // A background has no bright form, so 12 gives the same "41" as 4.
  if (number > 7) number -= 8;
  if (number < 0 || number > 7) throw ConfigError(ConfigErrorCode::kInvalidBackground, text.View());
  pair.Background = kBackgrounds[static_cast<std::size_t>(number)];
}

}  // namespace

void BuildColourScheme(ColourScheme& scheme, const ConfigList& list) {
  for (std::size_t i = 0; i < kColourPairCount; ++i) {
    // Foreground and background keys alternate: index 4, which is pair 5, takes keys 8 and 9, "FG"
    // and "BG".
    ReadForeground(scheme[i], kColourKeys[2 * i], list);
    ReadBackground(scheme[i], kColourKeys[2 * i + 1], list);
  }
}

}  // namespace qz
