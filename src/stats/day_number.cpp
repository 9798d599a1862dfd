#include "stats/day_number.h"

#include "text/columns.h"
#include "text/number.h"

namespace qz {
namespace {

constexpr std::int32_t kHalfYear = 182;
constexpr std::int32_t kYearDays = 365;

std::int64_t ReadTwoDigits(std::string_view text, std::size_t column) {
  std::int64_t value = 0;
  ConvertNumber(CopyText(text, column, 2), value);
  return value;
}

}  // namespace

std::int32_t DayNumber(std::string_view text) {
  text = text.substr(0, 11);
  std::size_t dash = FirstPosition(text, "-");
  if (dash < 3) return 0;  // no "-", or no room for a month before it
  std::int64_t month = ReadTwoDigits(text, dash - 2);
  std::int64_t day = ReadTwoDigits(text, dash + 1);
  if (day < 1 || day > 31 || month < 1 || month > 12) return 0;

  std::int32_t year = 1990;
  auto m = static_cast<std::int32_t>(month);
  if (m > 2) {
    m -= 3;
  } else {
    m += 9;
    year -= 1;
  }
  std::int32_t h = year / 100;
  std::int32_t y = year % 100;
  return (146097 * h) / 4 + (1461 * y) / 4 + (153 * m + 2) / 5 + static_cast<std::int32_t>(day) + 1721119;
}

std::int32_t DaysBetween(std::int32_t a, std::int32_t b) {
  std::int32_t days = b - a;
  if (a != 0 && b != 0 && days < -kHalfYear) days += kYearDays;
  return days;
}

}  // namespace qz
