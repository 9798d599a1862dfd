// Text order of the host's stamps: byte by byte on unsigned codes, a prefix
// before any longer text. A blank (32) sorts before every digit.
#pragma once

#include <string_view>

namespace qz {

// Negative, zero or positive as `a` is lower than, equal to or higher than `b`.
int CompareText(std::string_view a, std::string_view b);

inline bool TextLower(std::string_view a, std::string_view b) { return CompareText(a, b) < 0; }

}  // namespace qz
