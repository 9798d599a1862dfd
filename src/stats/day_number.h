// Day numbers: the Julian day of an "mm-dd" in the fixed year 1990, from
// 2447893 (January 1) to 2448257 (December 31); 0 when the text holds no
// valid date. Month lengths are not checked: February 30 is March 2.
#pragma once

#include <cstdint>
#include <string_view>

namespace qz {

inline constexpr std::int32_t kNoDayLimit = 99999999;  // a start day that limits nothing

// A day number more than half a year before another one is taken to lie in
// the year after it: the stamps carry no year.
inline constexpr std::int32_t kHalfYear = 182;
inline constexpr std::int32_t kYearDays = 365;

// Only the first 11 characters count; month and day are the two characters
// before and after the first "-".
std::int32_t DayNumber(std::string_view text);

// Days from a to b; when both are dates and b lies more than half a year
// before a, b is taken to be in the next year.
inline std::int32_t DaysBetween(std::int32_t a, std::int32_t b) {
  std::int32_t days = b - a;
  if (a != 0 && b != 0 && days < -kHalfYear) days += kYearDays;
  return days;
}

}  // namespace qz
