#include "stats/day_number.h"

#include <array>

#include "text/columns.h"
#include "text/number.h"

namespace qz {
namespace {

// Month or day: the two characters from the column, 0 when they are no number.
std::int64_t ReadTwoDigits(std::string_view text, std::size_t column) {
  std::int64_t value = 0;
  ConvertNumber(TextPart(text, column, 2), value);
  return value;
}

// The Julian day of "month-day" in 1990, for day 0 of each month; every
// later day adds one. Month lengths are not checked, so day 31 of a short
// month runs into the next.
constexpr std::int32_t MonthBase(std::int32_t month) {
  std::int32_t year = 1990;
  if (month > 2) {
    month -= 3;
  } else {
    month += 9;
    year -= 1;
  }
  std::int32_t h = year / 100;
  std::int32_t y = year % 100;
  return (146097 * h) / 4 + (1461 * y) / 4 + (153 * month + 2) / 5 + 1721119;
}

constexpr std::array<std::int32_t, 13> kMonthBases = {0,
                                                      MonthBase(1),
                                                      MonthBase(2),
                                                      MonthBase(3),
                                                      MonthBase(4),
                                                      MonthBase(5),
                                                      MonthBase(6),
                                                      MonthBase(7),
                                                      MonthBase(8),
                                                      MonthBase(9),
                                                      MonthBase(10),
                                                      MonthBase(11),
                                                      MonthBase(12)};

}  // namespace

std::int32_t DayNumber(std::string_view text) {
  text = text.substr(0, 11);
  std::size_t dash = 0;
  while (dash < text.size() && text[dash] != '-') ++dash;
  ++dash;                                        // the 1-based column of the first "-"
  if (dash < 3 || dash > text.size()) return 0;  // no "-", or no room for a month before it
  std::int64_t month = ReadTwoDigits(text, dash - 2);
  std::int64_t day = ReadTwoDigits(text, dash + 1);
  if (day < 1 || day > 31 || month < 1 || month > 12) return 0;
  return kMonthBases[static_cast<std::size_t>(month)] + static_cast<std::int32_t>(day);
}

}  // namespace qz
