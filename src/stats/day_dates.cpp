/*
 * Gives kept days, whose stamps carry no year, full calendar dates. StampDates fixes the year of
 * the last dated stamp as the one nearest today and counts back through the year turns. DateDays
 * then makes the dates rise strictly and fills in days without one from their neighbours. The list
 * has to run from oldest to newest.
 */
#include "stats/day_dates.h"

#include <cassert>
#include <cstdlib>

#include "stats/day_number.h"

namespace qz {
namespace {

// Day numbers are Julian days of 1990; serials count from 1970-01-01.
constexpr std::int64_t kJulianDayOf1970 = 2440588;

using Dates = std::vector<std::optional<CalendarDate>>;

// Year turns counted from the oldest dated day up to each day.
std::vector<std::int32_t> YearTurns(const std::vector<std::int32_t>& numbers) {
  std::vector<std::int32_t> turns(numbers.size(), 0);
  std::int32_t count = 0;
  std::int32_t previous = 0;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] == 0) continue;
    // Only a fall of more than half a year is a turn, as from 31 December to 2 January; a smaller
    // step back stays in the same year.
    if (previous != 0 && numbers[i] - previous < -kHalfYear) ++count;
    previous = numbers[i];
    turns[i] = count;
  }
  return turns;
}

// The year of the three around today's that puts the month and day nearest.
std::int32_t NearestYear(const CalendarDate& month_day, const CalendarDate& today) {
  std::int32_t best = today.Year;
  std::int64_t best_distance = -1;
  for (std::int32_t year = today.Year - 1; year <= today.Year + 1; ++year) {
    const CalendarDate date{year, month_day.Month, month_day.Day};
    const std::int64_t distance = std::llabs(DaySerial(date) - DaySerial(today));
    // With today 2 January 2024, 31 December goes to 2023, two days away. On a tie the earlier
    // year stays.
    if (best_distance < 0 || distance < best_distance) {
      best = year;
      best_distance = distance;
    }
  }
  return best;
}

// Each dated stamp's date, the years counted back from the newest dated day.
Dates StampDates(std::span<const DayRecord> days, const CalendarDate& today) {
  Dates dates(days.size());
  std::vector<std::int32_t> numbers(days.size());
  std::optional<std::size_t> newest;
  for (std::size_t i = 0; i < days.size(); ++i) {
    numbers[i] = DayNumber(days[i].Stamp.View());
    if (numbers[i] != 0) newest = i;
  }
  if (!newest) return dates;
  const std::vector<std::int32_t> turns = YearTurns(numbers);
  const std::int32_t newest_year = NearestYear(DateOfDayNumber(numbers[*newest], today.Year), today);
  for (std::size_t i = 0; i < days.size(); ++i) {
    // For 31 December then 1 January the turns are 0 and 1, so a newest year of 2024 puts the
    // first in 2023.
    if (numbers[i] != 0) dates[i] = DateOfDayNumber(numbers[i], newest_year - (turns[*newest] - turns[i]));
  }
  return dates;
}

}  // namespace

CalendarDate DateOfDayNumber(std::int32_t day_number, std::int32_t year) {
  assert(day_number != 0);
  CalendarDate date = DateOfSerial(day_number - kJulianDayOf1970);
  date.Year = year;
  return date;
}

Dates DateDays(std::span<const DayRecord> days, const CalendarDate& today) {
  Dates dates = StampDates(days, today);
  std::optional<std::int64_t> last;
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (days[i].Stamp.View() == kBlankSlotMark) continue;
    // A day that is undated or not later than the one before becomes the day after it: a second 5
    // March turns into 6 March.
    if (!dates[i] || (last && DaySerial(*dates[i]) <= *last)) {
      dates[i] = last ? std::optional(DateOfSerial(*last + 1)) : std::nullopt;
    }
    if (dates[i]) last = DaySerial(*dates[i]);
  }
  std::optional<std::int64_t> next;
  // Only days ahead of the first dated one can still be empty here, and they count back from it.
  // With no dated day at all they stay empty.
  for (std::size_t i = days.size(); i-- > 0;) {
    if (days[i].Stamp.View() == kBlankSlotMark) continue;
    if (!dates[i] && next) dates[i] = DateOfSerial(*next - 1);
    if (dates[i]) next = DaySerial(*dates[i]);
  }
  return dates;
}

}  // namespace qz
