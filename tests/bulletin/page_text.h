// The pieces that expected page lines are spelled with in the drawing tests.
#pragma once

#include <cstddef>
#include <string>

namespace qz::testing {

inline const std::string kBlankLine(75, ' ');  // a cleared page line
inline const std::string M1 = "\x01";          // colour markers 1 to 5
inline const std::string M2 = "\x02";
inline const std::string M3 = "\x03";
inline const std::string M4 = "\x04";
inline const std::string M5 = "\x05";

inline std::string Blanks(std::size_t n) { return std::string(n, ' '); }
inline std::string Blocks(std::size_t n) { return std::string(n, '\xB2'); }  // shade blocks

}  // namespace qz::testing
