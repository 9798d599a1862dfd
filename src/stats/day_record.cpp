/*
 * Resets a day's record, adds to its counters with saturation, and tells real days from the two
 * marks.
 */
#include "stats/day_record.h"

#include <algorithm>

namespace qz {

void ClearDayRecord(DayRecord& record, std::string_view stamp) {
  record = DayRecord{};
  record.Stamp = stamp;
}

void AddToCounter(std::int16_t& counter, std::int64_t amount) {
  // Clamping the amount first keeps the 64-bit sum below from overflowing.
  amount = std::clamp<std::int64_t>(amount, INT16_MIN, INT16_MAX);
  counter = static_cast<std::int16_t>(std::clamp<std::int64_t>(counter + amount, INT16_MIN, INT16_MAX));
}

bool HoldsData(const DayRecord& record) {
  return record.Stamp.View() != kBlankSlotMark && record.Stamp.View() != kNoDataMark;
}

}  // namespace qz
