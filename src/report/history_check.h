// The statistics file against the history: on the days both hold they must
// agree, as every ordinary run writes the table's days into the history.
//
// The table's days are dated as the run that last wrote them dated them
// (stats/day_dates.h) from the run's date. That run also wrote them into
// the history, and its newest day there is the table's newest day, so the
// history's newest date stands for the run's date: dated from it, every day
// of the table that the history holds takes the history's own date, however
// long ago the run was. Without a day in the history the date of today
// stands in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "report/stats_report.h"
#include "stats/calendar_date.h"
#include "stats/day_table.h"
#include "stats/history.h"
#include "stats/stats_check.h"

namespace qz {

enum class HistoryFaultKind {
  kDiffers,  // the history's line of the day's date holds other counters
  kMissing,  // the history holds no line of that date, but days before and after it
};

struct HistoryFault {
  HistoryFaultKind Kind = HistoryFaultKind::kDiffers;
  std::size_t Slot = 0;  // 1 to 24
  CalendarDate Date;
  // For kDiffers, the first counter that differs, in the history line's order.
  CounterKind Counter = CounterKind::kCallsByHour;
  std::size_t Index = 0;  // the hour, or the speed or protocol index less one
  std::int16_t TableValue = 0;
  std::int16_t HistoryValue = 0;
};

// Every day of the table that disagrees with the history, oldest first.
std::vector<HistoryFault> CompareWithHistory(const DayTable& table, std::span<const HistoryDay> history);

// The lines --check gives on the history of the report's statistics file:
// the host's history, or with `stats_file` the one beside it
// (report/history_source.h). A history that is not there gives none; one
// that cannot be read gives one line naming it, as runs of qzlogans leave
// it as it is and end with exit code 1; one that can, a line for each
// fault, e.g. "slot 23: 2026-12-06 is missing from ./QZLOGHIS.1, which holds
// days before and after it". True when no line was written.
bool WriteHistoryFaults(const std::optional<std::string>& stats_file, const StatsReport& report, std::ostream& out);

}  // namespace qz
