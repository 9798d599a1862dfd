// Field-by-field equality of day records, for the day table and statistics
// file tests.
#pragma once

#include <cstddef>

#include "stats/day_record.h"

namespace qz::stattest {

inline bool SameRecord(const DayRecord& a, const DayRecord& b) {
  if (a.Stamp.View() != b.Stamp.View() || a.CallsByHour != b.CallsByHour || a.ConnectsBySpeed != b.ConnectsBySpeed) {
    return false;
  }
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    if (a.Transfers[p].Sent != b.Transfers[p].Sent || a.Transfers[p].Received != b.Transfers[p].Received) return false;
  }
  return true;
}

}  // namespace qz::stattest
