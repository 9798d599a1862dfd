// The calendar dates of kept days. A stamp holds a month and a day but no
// year, and the table's days follow each other in the order the log moved
// on, so the dates are worked out from the run's date and that order:
//  - A day is dated by its stamp's day number (stats/day_number.h), so "02-29"
//    is 1 March, as the day counts it, and "02-30" is 2 March.
//  - Going from the oldest day to the newest, a day whose number lies more
//    than half a year before the number of the dated day before it starts
//    the next year, as the log's reading took it (AdvanceDay).
//  - The newest dated day lies in the year that puts it nearest the run's
//    date, so a clock a few days off still gives the right year; the older
//    days' years follow from it by the year turns between them.
//  - A day that holds no date (a day without log lines, or one whose last
//    line had no date), and a day whose stamp does not lie after the day
//    before it (a last line of an earlier date), is the day after the one
//    before it; before the first dated day, the day before the one after it.
//  - A slot that never held a day has no date, and nor has any day when no
//    day holds a date.
// A gap of a year or more between two days leaves no mark in the stamps and
// is not seen; a host clock a year or more off moves every date with it.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "stats/calendar_date.h"
#include "stats/day_record.h"

namespace qz {

// The dates of `days`, oldest first, with `today` the run's date.
std::vector<std::optional<CalendarDate>> DateDays(std::span<const DayRecord> days, const CalendarDate& today);

// The month and day of a day number, the fixed year of day numbers given
// instead by `year`.
CalendarDate DateOfDayNumber(std::int32_t day_number, std::int32_t year);

}  // namespace qz
