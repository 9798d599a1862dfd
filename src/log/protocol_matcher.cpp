#include "log/protocol_matcher.h"

#include <bit>

#include "text/columns.h"

namespace qz {

ProtocolMatcher::ProtocolMatcher(const ProtocolTable& names) : names_(&names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].Empty()) continue;
    by_first_char_[static_cast<unsigned char>(names[i].At(1))] |= std::uint32_t{1} << i;
  }
}

std::size_t ProtocolMatcher::Match(std::string_view line) const {
  if (line.size() < kProtocolColumn) return 0;
  std::uint32_t candidates = by_first_char_[static_cast<unsigned char>(line[kProtocolColumn - 1])];
  for (; candidates != 0; candidates &= candidates - 1) {
    auto i = static_cast<std::size_t>(std::countr_zero(candidates));  // lowest index first
    if (TextAt(line, (*names_)[i].View(), kProtocolColumn)) return i + 1;
  }
  return 0;
}

}  // namespace qz
