#include "log/line_rules.h"

#include <bit>

#include "stats/day_number.h"
#include "text/number.h"

namespace qz {
namespace {

// The speeds standing at column 20, bit i for kSpeedList[i]. Which speed a
// call has differs from call to call, so the characters there are compared
// with all ten at once rather than speed by speed, which would take a
// different way through the list on nearly every call: trying the list in
// order with FirstAt made the first run of the 400 MB benchmark log
// (scripts/bench.sh 400) 3 % slower. Each speed is a masked compare of the
// five characters from the column, with 0 for every character past the
// line's end; no speed holds a 0, so a speed stands only where all its
// characters are in the line. Which of those is first at the column is then
// decided in list order (SpeedOf).
constexpr std::size_t kLongestSpeed = 5;

struct SpeedPattern {
  std::uint64_t Mask = 0;
  std::uint64_t Bytes = 0;
};

constexpr std::array<SpeedPattern, kSpeedCount> MakeSpeedPatterns() {
  std::array<SpeedPattern, kSpeedCount> patterns{};
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    for (std::size_t k = 0; k < kSpeedList[i].size(); ++k) {
      patterns[i].Mask |= std::uint64_t{0xFF} << (8 * k);
      patterns[i].Bytes |= std::uint64_t{static_cast<unsigned char>(kSpeedList[i][k])} << (8 * k);
    }
  }
  return patterns;
}

constexpr std::array<SpeedPattern, kSpeedCount> kSpeedPatterns = MakeSpeedPatterns();
static_assert([] {
  for (std::string_view speed : kSpeedList) {
    if (speed.size() < 3 || speed.size() > kLongestSpeed) return false;
    for (char c : speed) {
      if (c == 0) return false;  // 0 stands for a character past the line's end
    }
  }
  return true;
}());
static_assert(kSpeedCount <= 32, "SpeedsAtColumn gives each speed a bit of a 32-bit mask");

std::uint32_t SpeedsAtColumn(std::string_view line) {
  constexpr std::size_t kFrom = kSpeedColumn - 1;  // offset of the column
  constexpr std::size_t kShortestEnd = kFrom + 3;  // where the shortest speed ends
  if (line.size() < kShortestEnd) return 0;
  // The characters from the column, 0 past the line's end, from two 4-byte
  // loads that lie within the line whatever its length: the first ends at
  // the shortest speed's end, the second at the longest's or the line's end.
  // Loads chosen by the length would branch on it, and it differs by speed.
  std::size_t last = std::min(line.size(), kFrom + kLongestSpeed) - 4;
  assert(last >= kShortestEnd - 4 && last + 4 <= line.size());
  std::uint64_t key = LoadLittle32(line.data() + kShortestEnd - 4) >> 8;
  key |= (std::uint64_t{LoadLittle32(line.data() + last)} >> (8 * (kShortestEnd - last))) << 24;
  std::uint32_t standing = 0;
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    standing |= std::uint32_t{(key & kSpeedPatterns[i].Mask) == kSpeedPatterns[i].Bytes} << i;
  }
  return standing;
}

}  // namespace

std::int32_t NewDayOfLine(std::string_view line, bool dated, LastDate& last) {
  std::int32_t day = DayNumber(line);
  if (dated) last.Remember(line, day);
  return day;
}

std::size_t SpeedOf(std::string_view line) {
  // Of the speeds that stand at the column, in list order, the first that
  // does not also occur before it.
  for (std::uint32_t standing = SpeedsAtColumn(line); standing != 0; standing &= standing - 1) {
    auto speed = static_cast<std::size_t>(std::countr_zero(standing));
    if (!OccursBefore(line, kSpeedList[speed], kSpeedColumn - 1)) return speed;
  }
  return kSpeedCount;
}

bool HourCounts(std::string_view line, std::size_t& hour) {
  std::int64_t value = 0;
  bool valid = ConvertNumber(TextPart(line, kHourColumn, 2), value);
  constexpr auto kHours = static_cast<std::int64_t>(kHourCount);
  if (value == kHours) value = 0;  // an unnormalised midnight in the first dated line
  if (!valid || value < 0 || value >= kHours) return false;
  hour = static_cast<std::size_t>(value);
  return true;
}

std::int64_t FilesOf(std::string_view line) {
  std::size_t files = FirstPosition(line, "FILES");
  if (files == 0) return 1;
  std::size_t x = FirstPosition(line, "X:");
  if (x == 0) return 0;
  // The count stands between the blank after "X:" and the blank before "FILES".
  std::string_view count_text = files > x + 4 ? TextPart(line, x + 3, files - x - 4) : std::string_view();
  std::int64_t count = 0;
  return ConvertNumber(count_text, count) ? count : 0;
}

}  // namespace qz
