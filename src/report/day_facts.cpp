/*
 * Derives the facts the reports give of a kept day: its state from the stamp, its calls from the
 * hourly counters, its date from the history or a fallback.
 */
#include <algorithm>
#include <numeric>

#include "report/stats_report.h"
#include "stats/day_dates.h"

namespace qz {

std::string_view DayStateName(const DayRecord& day) {
  if (day.Stamp.View() == kBlankSlotMark) return "never filled";
  if (day.Stamp.View() == kNoDataMark) return "no log line";
  return "filled";
}

std::int32_t DayCalls(const DayRecord& day) {
  return std::accumulate(day.CallsByHour.begin(), day.CallsByHour.end(), std::int32_t{0});
}

SlotDates DateSlots(const DayTable& table, std::span<const HistoryDay> history, const CalendarDate& otherwise) {
  // The history's newest date wins over `otherwise`, which counts only when the history is empty.
  std::vector<std::optional<CalendarDate>> dates = DateDays(table, history.empty() ? otherwise : history.back().Date);
  SlotDates slots{};
  std::copy(dates.begin(), dates.end(), slots.begin());
  return slots;
}

}  // namespace qz
