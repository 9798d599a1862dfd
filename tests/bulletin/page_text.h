// The pieces that expected page lines are spelled with in the drawing tests.
#pragma once

#include <cstddef>
#include <string>

#include "config/colour_scheme.h"

namespace qz::testing {

inline const std::string kBlankLine(75, ' ');  // a cleared page line
inline const std::string M1 = "\x01";          // colour markers 1 to 5
inline const std::string M2 = "\x02";
inline const std::string M3 = "\x03";
inline const std::string M4 = "\x04";
inline const std::string M5 = "\x05";

inline std::string Blanks(std::size_t n) { return std::string(n, ' '); }
inline std::string Blocks(std::size_t n) { return std::string(n, '\xB2'); }  // shade blocks

// The standard host colours: labels bright cyan, values bright yellow, bars
// bright blue, counts bright white, the rest white, all on black.
inline ColourScheme StandardScheme() {
  ColourScheme scheme;
  scheme.fill(ColourPair{"0", "37", "40"});
  scheme[0] = ColourPair{"1", "36", "40"};
  scheme[1] = ColourPair{"1", "33", "40"};
  scheme[2] = ColourPair{"1", "34", "40"};
  scheme[3] = ColourPair{"1", "37", "40"};
  return scheme;
}

}  // namespace qz::testing
