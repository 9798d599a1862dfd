// Which field of two day records differs, in words, for failure messages of
// the tests and the fuzz targets (no test framework needed).
#pragma once

#include <cstddef>
#include <string>

#include "stats/day_record.h"
#include "stats/day_table.h"

namespace qz::testing {

// The first field in which the records differ with both values, e.g.
// "CallsByHour[3]: 2 against 1"; empty when they are equal.
inline std::string RecordDifference(const DayRecord& a, const DayRecord& b) {
  auto both = [](auto x, auto y) { return std::to_string(x) + " against " + std::to_string(y); };
  if (a.Stamp != b.Stamp)
    return "Stamp: \"" + std::string(a.Stamp.View()) + "\" against \"" + std::string(b.Stamp.View()) + "\"";
  for (std::size_t h = 0; h < kHourCount; ++h) {
    if (a.CallsByHour[h] != b.CallsByHour[h])
      return "CallsByHour[" + std::to_string(h) + "]: " + both(a.CallsByHour[h], b.CallsByHour[h]);
  }
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    const TransferCounts& x = a.Transfers[p];
    const TransferCounts& y = b.Transfers[p];
    if (x.Sent != y.Sent) return "Transfers[" + std::to_string(p) + "].Sent: " + both(x.Sent, y.Sent);
    if (x.Received != y.Received)
      return "Transfers[" + std::to_string(p) + "].Received: " + both(x.Received, y.Received);
  }
  for (std::size_t s = 0; s < kSpeedCount; ++s) {
    if (a.ConnectsBySpeed[s] != b.ConnectsBySpeed[s]) {
      return "ConnectsBySpeed[" + std::to_string(s) + "]: " + both(a.ConnectsBySpeed[s], b.ConnectsBySpeed[s]);
    }
  }
  return a == b ? "" : "a field that no case here names";
}

// The same for the whole day state: the day number, the current day, then slot by slot.
inline std::string DayStateDifference(const DayState& a, const DayState& b) {
  if (a.CurrentDayNumber != b.CurrentDayNumber) {
    return "CurrentDayNumber: " + std::to_string(a.CurrentDayNumber) + " against " + std::to_string(b.CurrentDayNumber);
  }
  std::string difference = RecordDifference(a.CurrentDay, b.CurrentDay);
  if (!difference.empty()) return "CurrentDay " + difference;
  for (std::size_t k = 0; k < kSlotCount; ++k) {
    difference = RecordDifference(a.Table[k], b.Table[k]);
    if (!difference.empty()) return "slot " + std::to_string(k + 1) + " " + difference;
  }
  return "";
}

}  // namespace qz::testing
