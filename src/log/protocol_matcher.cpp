/*
 * The constructor turns the table into two bitmaps, and Match uses them before it compares any
 * text. They are filled only at construction, while the names are read through the pointer at each
 * match, so a name changed later would be missed.
 */
#include "log/protocol_matcher.h"

#include <bit>

#include "text/columns.h"

namespace qz {

ProtocolMatcher::ProtocolMatcher(const ProtocolTable& names) : names_(&names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    // An empty name sets no bit, so it can never match, yet keeps its index.
    if (names[i].Empty()) continue;
    auto first = static_cast<unsigned char>(names[i].At(1));
    by_first_char_[first] |= std::uint32_t{1} << i;
    if (names[i].Length() == 1) {
      for (unsigned second = 0; second < 256; ++second) MarkPair(first, second);
    } else {
      MarkPair(first, static_cast<unsigned char>(names[i].At(2)));
    }
  }
}

void ProtocolMatcher::MarkPair(unsigned first, unsigned second) {
  // "AB" gives 65 * 256 + 66 = 16706: word 261, bit 2.
  unsigned pair = first << 8 | second;
  by_first_pair_[pair / 64] |= std::uint64_t{1} << (pair % 64);
}

std::size_t ProtocolMatcher::Match(std::string_view line) const {
  if (line.size() < kProtocolColumn) return 0;
  unsigned first = static_cast<unsigned char>(line[kProtocolColumn - 1]);
  unsigned second = line.size() > kProtocolColumn ? static_cast<unsigned char>(line[kProtocolColumn]) : 0;
  unsigned pair = first << 8 | second;
  if ((by_first_pair_[pair / 64] >> (pair % 64) & 1) == 0) return 0;
  std::uint32_t candidates = by_first_char_[first];
  // Each step clears the lowest set bit: mask 0b10100 tries i = 2, then 4.
  for (; candidates != 0; candidates &= candidates - 1) {
    auto i = static_cast<std::size_t>(std::countr_zero(candidates));  // lowest index first
    if (TextAt(line, (*names_)[i].View(), kProtocolColumn)) return i + 1;
  }
  return 0;
}

}  // namespace qz
