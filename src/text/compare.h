// Text order of the host's stamps: byte by byte on unsigned codes, a prefix
// before any longer text. A blank (32) sorts before every digit.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/char_loads.h"

namespace qz {

// CompareText in full, for texts whose first eight characters do not decide.
int CompareLongText(std::string_view a, std::string_view b);

// Negative, zero or positive as `a` is lower than, equal to or higher than `b`.
// Finding where reading starts compares the stamp of every log line; their
// first eight characters, taken as one number with the first character
// highest, nearly always decide. The numbers compare as the texts do: the
// bytes are unsigned and the first is the most significant, and equal
// numbers leave the decision to the full comparison. Without it a later run
// on the 400 MB benchmark log (scripts/bench.sh 400, its later run without a
// resume record), which reads the whole log to find where it goes on, took
// 26 % longer (0.087 s against 0.069 s).
inline int CompareText(std::string_view a, std::string_view b) {
  if (a.size() >= 8 && b.size() >= 8) {
    std::uint64_t first = LoadBig64(a.data());
    std::uint64_t second = LoadBig64(b.data());
    if (first != second) return first < second ? -1 : 1;
  }
  return CompareLongText(a, b);
}

inline bool TextLower(std::string_view a, std::string_view b) { return CompareText(a, b) < 0; }

}  // namespace qz
