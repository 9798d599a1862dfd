// Position tests on texts, in the 1-based columns that log and page lines use.
// Small and called for every log line, so they live here to be inlined.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/byte_lanes.h"

namespace qz {

// The part of the text of up to `count` characters from `column` on, as a
// view into it (nothing is copied); empty past the end.
inline std::string_view TextPart(std::string_view text, std::size_t column, std::size_t count) {
  if (column == 0 || column > text.size()) return {};
  return text.substr(column - 1, count);
}

// The text from `column` to the end; empty past the end.
inline std::string_view TextFrom(std::string_view text, std::size_t column) {
  return TextPart(text, column, std::string_view::npos);
}

// The column of the first occurrence of `sought`, or 0 when it does not occur.
inline std::size_t FirstPosition(std::string_view text, std::string_view sought) {
  std::size_t found = text.find(sought);
  return found == std::string_view::npos ? 0 : found + 1;
}

// True when the characters from `column` equal `sought`, whatever comes before.
// The texts sought are short and a miss usually shows at the first character,
// so they are compared one by one in place of a call.
inline bool TextAt(std::string_view text, std::string_view sought, std::size_t column) {
  if (column == 0 || column - 1 + sought.size() > text.size()) return false;
  const char* at = text.data() + column - 1;
  for (std::size_t i = 0; i < sought.size(); ++i) {
    if (at[i] != sought[i]) return false;
  }
  return true;
}

// True when `sought` starts at one of the first `places` characters of the
// text; the text must reach past them by the length sought. Asked on a hit
// of FirstAt ("PASS", "LOG", a speed, a closing name), with fewer than 32
// places: the places whose character is the first one sought are found 16
// at a time, and only those are compared in full. Comparing place by place
// made the first run of the 400 MB benchmark log (scripts/bench.sh 400) 14 %
// slower (0.165 s against 0.145 s). With more than 16 places, the second
// step ends at `places` and overlaps the first.
inline bool OccursBefore(std::string_view text, std::string_view sought, std::size_t places) {
  assert(!sought.empty() && places + sought.size() <= text.size());
  auto occurs_at = [&](std::size_t at) { return TextAt(text, sought, at + 1); };
  if (places <= 2 * kLaneBlock && text.size() >= kLaneBlock) {
    std::uint32_t bits = EqualLanes(text.data(), sought[0]);
    if (places > kLaneBlock) {  // the second step ends at `places`
      bits |= EqualLanes(text.data() + places - kLaneBlock, sought[0]) << (places - kLaneBlock);
    }
    if (places < 2 * kLaneBlock) bits &= (std::uint32_t{1} << places) - 1;
    for (; bits != 0; bits &= bits - 1) {
      if (occurs_at(static_cast<std::size_t>(std::countr_zero(bits)))) return true;
    }
    return false;
  }
  for (std::size_t at = 0; at < places; ++at) {
    if (occurs_at(at)) return true;
  }
  return false;
}

// True when the first occurrence of `sought` in the text starts at `column`:
// it stands there, and no occurrence starts in the part before the column.
inline bool FirstAt(std::string_view text, std::string_view sought, std::size_t column) {
  return !sought.empty() && TextAt(text, sought, column) && !OccursBefore(text, sought, column - 1);
}

}  // namespace qz
