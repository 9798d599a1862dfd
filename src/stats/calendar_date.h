// Dates of the real calendar, for the days the kept stamps leave without a
// year: a serial day count to step and compare by, and the ISO text form
// "YYYY-MM-DD" in which the history and the reports write them.
#pragma once

#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

struct CalendarDate {
  std::int32_t Year = 0;
  std::int32_t Month = 0;  // 1 to 12
  std::int32_t Day = 0;    // 1 to the month's length
  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

bool IsLeapYear(std::int32_t year);
std::int32_t MonthLength(std::int32_t year, std::int32_t month);

// Days since 1970-01-01 (negative before it), and back. Valid for any year
// from -1000000 to 1000000.
std::int64_t DaySerial(const CalendarDate& date);
CalendarDate DateOfSerial(std::int64_t serial);

CalendarDate DateOfLocalTime(const std::tm& local);

// "YYYY-MM-DD" with a four-digit year; ParseIsoDate takes exactly that form
// of a real date, years 1 to 9999, and nothing else.
std::string IsoDateText(const CalendarDate& date);
std::optional<CalendarDate> ParseIsoDate(std::string_view text);

}  // namespace qz
