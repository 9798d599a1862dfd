#include "report/stats_report.h"

namespace qz {

std::string_view DayStateName(const DayRecord& day) {
  if (day.Stamp.View() == kBlankSlotMark) return "never filled";
  if (day.Stamp.View() == kNoDataMark) return "no log line";
  return "filled";
}

std::int32_t DayCalls(const DayRecord& day) {
  std::int32_t calls = 0;
  for (std::int16_t count : day.CallsByHour) calls += count;
  return calls;
}

}  // namespace qz
