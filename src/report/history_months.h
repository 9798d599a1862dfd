// The calls of the history by month, oldest first, for the chart of the
// page qzstats --html writes. They are the calls of qzstats --history
// --by month: the same sums (report/history_periods.h), so the chart and the
// table never disagree.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "stats/history.h"

namespace qz {

struct MonthCalls {
  std::int32_t Year = 0;
  std::int32_t Month = 0;  // 1 to 12
  std::int64_t Calls = 0;
  friend bool operator==(const MonthCalls&, const MonthCalls&) = default;
};

// Every month that holds a day of the history, a month without calls
// included; none for an empty history.
std::vector<MonthCalls> MonthsOfHistory(std::span<const HistoryDay> days);

}  // namespace qz
