#include "stats/day_table.h"

#include "stats/day_number.h"

namespace qz {
namespace {

constexpr std::int32_t kLongestStep = 5;

// Kept out of line, so that the read loop, into which AdvanceDay may be
// inlined, carries none of the vector's code.
[[gnu::noinline]] void KeepDroppedDay(DayState& days) {
  if (days.Table[0].Stamp.View() != kBlankSlotMark) days.DroppedDays.push_back(days.Table[0]);
}

}  // namespace

void ResetDayTable(DayTable& table) {
  for (DayRecord& slot : table) ClearDayRecord(slot, kBlankSlotMark);
}

void ShiftDayTable(DayTable& table) {
  for (std::size_t k = 1; k < kSlotCount; ++k) table[k - 1] = table[k];
  ClearDayRecord(table[kSlotCount - 1], kNoDataMark);
}

void AdvanceDay(std::int32_t line_day, DayState& days) {
  std::int32_t d = DaysBetween(days.CurrentDayNumber, line_day);
  if (d > kLongestStep) d = 1;
  for (; d > 0; --d) {
    days.Table[kSlotCount - 1] = days.CurrentDay;
    KeepDroppedDay(days);
    ShiftDayTable(days.Table);
    ClearDayRecord(days.CurrentDay, kNoDataMark);
    days.CurrentDayNumber = line_day;
  }
}

}  // namespace qz
