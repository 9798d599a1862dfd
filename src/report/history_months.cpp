/*
 * Reduces the monthly sums of SumHistory to year, month and calls, taking the month from each
 * period's first day.
 */
#include "report/history_months.h"

#include "report/history_periods.h"

namespace qz {

std::vector<MonthCalls> MonthsOfHistory(std::span<const HistoryDay> days) {
  std::vector<MonthCalls> months;
  for (const PeriodTotals& period : SumHistory(days, HistoryPeriod::kMonth, {})) {
    months.push_back({period.First.Year, period.First.Month, PeriodCalls(period)});
  }
  return months;
}

}  // namespace qz
