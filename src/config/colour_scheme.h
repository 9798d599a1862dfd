// The colour scheme: nine colour pairs held as the ANSI select-graphic-
// rendition texts they are written as. Pair i takes its foreground from the
// (2i-1)th colour key and its background from the (2i)th. Markers 1 to 5
// select pairs 1 to 5; pair 5 is in force at the start of every line.
#pragma once

#include <array>
#include <string_view>

#include "config/config_list.h"
#include "text/bounded_text.h"

namespace qz {

struct ColourPair {
  BoundedText<1> Bright;      // "0" normal or "1" bright
  BoundedText<2> Foreground;  // "30" to "37"
  BoundedText<2> Background;  // "40" to "47"
};

inline constexpr std::size_t kColourPairCount = 9;
using ColourScheme = std::array<ColourPair, kColourPairCount>;  // pair i at index i - 1

inline constexpr std::array<std::string_view, 2 * kColourPairCount> kColourKeys = {
    "WF", "WB", "DU", "DV", "OF", "OB", "HF", "HB", "FG", "BG", "WR", "WS", "TF", "TB", "WU", "WV", "CR", "CF"};

// The ANSI texts of the PC text colour numbers 0 to 7, in PC order: black,
// blue, green, cyan, red, magenta, brown, white.
inline constexpr std::array<std::string_view, 8> kForegrounds = {"30", "34", "32", "36", "31", "35", "33", "37"};
inline constexpr std::array<std::string_view, 8> kBackgrounds = {"40", "44", "42", "46", "41", "45", "43", "47"};

// Reads the 18 colour keys in order; the first missing key stops the run
// with code 22, the first unusable value with code 23 or 24.
void BuildColourScheme(ColourScheme& scheme, const ConfigList& list);

}  // namespace qz
