#include <numeric>

#include "report/stats_report.h"

namespace qz {

std::string_view DayStateName(const DayRecord& day) {
  if (day.Stamp.View() == kBlankSlotMark) return "never filled";
  if (day.Stamp.View() == kNoDataMark) return "no log line";
  return "filled";
}

std::int32_t DayCalls(const DayRecord& day) {
  return std::accumulate(day.CallsByHour.begin(), day.CallsByHour.end(), std::int32_t{0});
}

}  // namespace qz
