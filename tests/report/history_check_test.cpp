// The dates the table's days take from the history, and the history found
// beside a statistics file; the faults themselves are tested end to end in
// tests/qzstats.
#include "report/history_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "report/history_source.h"
#include "report/stats_report.h"

namespace qz {
namespace {

using Dates = SlotDates;

// Slot 22 "12-05", slot 23 a day without log lines, slot 24 " 1-05"; the
// slots before never held a day.
DayTable Table() {
  DayTable table;
  for (DayRecord& day : table) ClearDayRecord(day, kBlankSlotMark);
  ClearDayRecord(table[21], "12-05 21:07");
  ClearDayRecord(table[22], kNoDataMark);
  ClearDayRecord(table[23], " 1-05  9:05");
  return table;
}

Dates Expected(std::int32_t newest_year) {
  Dates dates{};
  dates[21] = CalendarDate{newest_year - 1, 12, 5};
  dates[22] = CalendarDate{newest_year - 1, 12, 6};
  dates[23] = CalendarDate{newest_year, 1, 5};
  return dates;
}

HistoryDay Day(CalendarDate date) {
  HistoryDay day;
  day.Date = date;
  return day;
}

TEST(DateSlots, TheHistorysNewestDayStandsForTheRunsDate) {
  // Without a history, today places the newest day nearest to it.
  const CalendarDate today{2027, 3, 1};
  EXPECT_EQ(DateSlots(Table(), {}, today), Expected(2027));

  // The history was written in 2026 (or with the clock a year back): its dates win.
  const std::vector<HistoryDay> history = {Day({2025, 12, 5}), Day({2025, 12, 6}), Day({2026, 1, 5})};
  EXPECT_EQ(DateSlots(Table(), history, today), Expected(2026));

  // A history that ends before the table, a few weeks older than it.
  const std::vector<HistoryDay> older = {Day({2026, 11, 30}), Day({2026, 12, 5})};
  EXPECT_EQ(DateSlots(Table(), older, today), Expected(2027));
}

TEST(HistoryBeside, TheStatisticsFilesNameWithTheHistorysPrefix) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"QZLOGDTA.1", "QZLOGHIS.1"},
      {"data/QZLOGDTA.7", "data/QZLOGHIS.7"},
      {"data/qzlogdta.7", "data/qzloghis.7"},
      {"/srv/QzLogDta.12", "/srv/QzLogHis.12"},
      {"C:\\QZ\\QZLOGDTA.1", "C:\\QZ\\QZLOGHIS.1"},
      {"QZLOGDTA.", "QZLOGHIS."},
      {"QZLOGDTA", std::nullopt},
      {"QZLOGDTA.1/x", std::nullopt},
      {"copy-QZLOGDTA.1", std::nullopt},
      {"days.dta", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [stats, history] : cases) {
    SCOPED_TRACE(stats);
    EXPECT_EQ(HistoryBesideStatsFile(stats), history);
  }
}

}  // namespace
}  // namespace qz
