/*
 * Converts between calendar dates, serial day counts and ISO text. The two serial functions are
 * inverses built on years that start in March, so that a leap day falls at the end of its year and
 * shifts no month start. ParseIsoDate relies on ReadDigits giving -1 for bad digits, which its
 * range tests then refuse.
 */
#include "stats/calendar_date.h"

#include <array>
#include <cassert>
#include <cstdio>

namespace qz {
namespace {

// Entry 0 is a filler so that the month itself is the index; MonthLength handles the 29th of
// February.
constexpr std::array<std::int32_t, 13> kMonthLengths = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Four digits, or -1.
std::int32_t ReadDigits(std::string_view text) {
  std::int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool IsLeapYear(std::int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::int32_t MonthLength(std::int32_t year, std::int32_t month) {
  assert(month >= 1 && month <= 12);
  return month == 2 && IsLeapYear(year) ? 29 : kMonthLengths[static_cast<std::size_t>(month)];
}

// Counted in eras of 400 years from 1 March of the year 0, where every era
// holds 146097 days and the leap day comes last in its year.
std::int64_t DaySerial(const CalendarDate& date) {
  const std::int64_t year = date.Year - (date.Month <= 2 ? 1 : 0);
  // Division truncates toward zero, so a negative year is shifted first: -1 becomes -400 and gives
  // era -1, not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t month_from_march = date.Month > 2 ? date.Month - 3 : date.Month + 9;
  // The fraction yields the days before each month: 0 for March, 31 for April, 61 for May.
  const std::int64_t day_of_year = (153 * month_from_march + 2) / 5 + date.Day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

CalendarDate DateOfSerial(std::int64_t serial) {
  serial += 719468;
  const std::int64_t era = (serial >= 0 ? serial : serial - 146096) / 146097;
  const std::int64_t day_of_era = serial - era * 146097;
  // Takes out the leap days before dividing. The last day of an era, 146096, becomes 145999 and
  // gives year 399; dividing it directly would give 400.
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
  CalendarDate date;
  date.Day = static_cast<std::int32_t>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  date.Month = static_cast<std::int32_t>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  // January and February belong to the March year before, so the calendar year is one higher;
  // Month must already be set.
  date.Year = static_cast<std::int32_t>(year_of_era + era * 400 + (date.Month <= 2 ? 1 : 0));
  return date;
}

CalendarDate DateOfLocalTime(const std::tm& local) {
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string IsoDateText(const CalendarDate& date) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", static_cast<int>(date.Year), static_cast<int>(date.Month),
                static_cast<int>(date.Day));
  return text.data();
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const CalendarDate date{ReadDigits(text.substr(0, 4)), ReadDigits(text.substr(5, 2)), ReadDigits(text.substr(8, 2))};
  // The month is checked before MonthLength uses it as an index.
  if (date.Year < 1 || date.Month < 1 || date.Month > 12) return std::nullopt;
  if (date.Day < 1 || date.Day > MonthLength(date.Year, date.Month)) return std::nullopt;
  return date;
}

}  // namespace qz
