// The 24 kept days, oldest in slot 1 and newest in slot 24, and the day being
// filled while the log is read.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "stats/day_record.h"

namespace qz {

inline constexpr std::size_t kSlotCount = 24;
using DayTable = std::array<DayRecord, kSlotCount>;  // slot k at index k - 1

// The part of the run state that moves on with the days of the log.
struct DayState {
  DayTable Table;
  DayRecord CurrentDay;               // the day being filled; slot 24 only holds a placeholder meanwhile
  std::int32_t CurrentDayNumber = 0;  // day number of CurrentDay
  // The days that left slot 1 while the log was read, oldest first, for the
  // history; a slot that never held a day is none of them.
  std::vector<DayRecord> DroppedDays;
};

void ResetDayTable(DayTable& table);

// Every day moves one slot older; slot 1 drops out and slot 24 starts as a
// day without data.
void ShiftDayTable(DayTable& table);

// Closes CurrentDay into the table when a line of day number `line_day`
// lies on a later day: one
// step per day, a jump of more than five days taken as one. A line of the same
// or an earlier day, or without a date, changes nothing. Across New Year,
// where the day number falls by 364, the line counts as the next year. Each
// day that slot 1 drops goes to DroppedDays.
void AdvanceDay(std::int32_t line_day, DayState& days);

}  // namespace qz
