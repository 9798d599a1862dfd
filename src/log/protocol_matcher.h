// Finding the protocol named at column 15 of a log line. Inside a call every
// line is tried against all 28 names, so the names are indexed once by their
// first two characters, which rule out nearly every line at once, and by their
// first character, which leaves a few names to compare in table order, so the
// lowest index still wins. A name can stand at column 15 only if its first
// two characters do (or its only one), so the filter turns away no line that
// a name matches. Trying all 28 names on every line made the first run of the
// 400 MB benchmark log (scripts/bench.sh 400) 29 % slower (0.185 s against
// 0.144 s).
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/protocol_table.h"
#include "stats/day_record.h"

namespace qz {

static_assert(kProtocolCount == kTransferProtocolCount, "a day record counts the files of each protocol of the table");
static_assert(kProtocolCount <= 32, "the first-character filter gives each protocol a bit of a 32-bit mask");

inline constexpr std::size_t kProtocolColumn = 15;

class ProtocolMatcher {
 public:
  // Implicit, so a ProtocolTable can be passed wherever a matcher is asked
  // for. The table must outlive the matcher.
  ProtocolMatcher(const ProtocolTable& names);  // NOLINT(google-explicit-constructor)

  // The index 1 to 28 of the first non-empty name that the line holds from
  // column 15 on, or 0.
  std::size_t Match(std::string_view line) const;

  // The name of entry 1 to 28.
  std::string_view Name(std::size_t index) const {
    assert(index >= 1 && index <= names_->size());
    return (*names_)[index - 1].View();
  }

 private:
  void MarkPair(unsigned first, unsigned second);

  const ProtocolTable* names_;
  // Bit 256 * first + second set: some name starts with those two bytes, or
  // is the first byte alone (then all 256 seconds are set). A line of 15
  // characters counts 0 as its second: only a one-character name can match
  // it, and that name has every second set.
  std::array<std::uint64_t, 256 * 256 / 64> by_first_pair_{};
  std::array<std::uint32_t, 256> by_first_char_{};  // bit i - 1 set: name i starts with the byte
};

}  // namespace qz
