/*
 * Compares the statistics table with the history day by day and words the disagreements.
 * CompareWithHistory dates the slots, looks each date up in the history and records at most one
 * fault for a slot. WriteHistoryFaults loads the history, runs that comparison on its days and
 * prints a line for each fault, returning false if it printed anything.
 */
#include "report/history_check.h"

#include <algorithm>

#include "report/history_source.h"
#include "stats/day_dates.h"
#include "text/console_text.h"
#include "text/cp437.h"

namespace qz {
namespace {

// A counter that differs, or nothing.
std::optional<HistoryFault> Difference(CounterKind counter, std::size_t index, std::int16_t table,
                                       std::int16_t history) {
  if (table == history) return std::nullopt;
  HistoryFault fault;
  fault.Counter = counter;
  fault.Index = index;
  fault.TableValue = table;
  fault.HistoryValue = history;
  return fault;
}

// The first counter in which the day and the history's line differ.
std::optional<HistoryFault> FirstDifference(const DayRecord& day, const HistoryDay& line) {
  // `!fault` in each loop condition stops the search at the first difference, so the scan order
  // decides which counter is reported: hours, then speeds, then for each protocol sent before
  // received.
  std::optional<HistoryFault> fault;
  for (std::size_t h = 0; h < kHourCount && !fault; ++h) {
    fault = Difference(CounterKind::kCallsByHour, h, day.CallsByHour[h], line.CallsByHour[h]);
  }
  for (std::size_t s = 0; s < kSpeedCount && !fault; ++s) {
    fault = Difference(CounterKind::kConnectsBySpeed, s, day.ConnectsBySpeed[s], line.ConnectsBySpeed[s]);
  }
  for (std::size_t p = 0; p < kTransferProtocolCount && !fault; ++p) {
    fault = Difference(CounterKind::kFilesSent, p, day.Transfers[p].Sent, line.Transfers[p].Sent);
    if (!fault) {
      fault = Difference(CounterKind::kFilesReceived, p, day.Transfers[p].Received, line.Transfers[p].Received);
    }
  }
  return fault;
}

std::string FaultLine(const HistoryFault& fault, const std::string& name, const ProtocolLabels& protocols) {
  const std::string day = "slot " + std::to_string(fault.Slot) + ": " + IsoDateText(fault.Date);
  // Tested first, since a fault of this kind leaves the counter fields at their defaults.
  if (fault.Kind == HistoryFaultKind::kMissing) {
    return day + " is missing from " + name + ", which holds days before and after it";
  }
  return day + " differs from its line in " + name + " (" +
         Cp437ToUtf8(CounterName(fault.Counter, fault.Index, protocols), ControlBytes::kAsSymbols) + ": " +
         std::to_string(fault.TableValue) + " in the table, " + std::to_string(fault.HistoryValue) + " in the history)";
}

}  // namespace

std::vector<HistoryFault> CompareWithHistory(const DayTable& table, std::span<const HistoryDay> history) {
  std::vector<HistoryFault> faults;
  if (history.empty()) return faults;
  const SlotDates dates = DateSlots(table, history, history.back().Date);
  for (std::size_t k = 0; k < kSlotCount; ++k) {
    if (!dates[k]) continue;
    const CalendarDate& date = *dates[k];
    // The binary search needs the history in ascending date order. It gives the first line not
    // before the date: with lines for 5 and 7 December, a slot dated the 6th lands on the line of
    // the 7th.
    auto line = std::lower_bound(history.begin(), history.end(), date,
                                 [](const HistoryDay& day, const CalendarDate& date) { return day.Date < date; });
    if (line != history.end() && line->Date == date) {
      std::optional<HistoryFault> fault = FirstDifference(table[k], *line);
      if (!fault) continue;
      // Slots are reported from 1, while k counts from 0.
      fault->Slot = k + 1;
      fault->Date = date;
      faults.push_back(*fault);
    } else if (line != history.begin() && line != history.end()) {
      // A date before the first line gives begin and one after the last gives end; neither is a
      // fault, as the history may start later or stop earlier than the table. Only a gap between
      // two lines is.
      faults.push_back({HistoryFaultKind::kMissing, k + 1, date});
    }
  }
  return faults;
}

bool WriteHistoryFaults(const std::optional<std::string>& stats_file, const StatsReport& report, std::ostream& out) {
  const HistorySource history = HistoryOfStatsFile(stats_file);
  if (history.Status == HistoryStatus::kMissing) return true;
  const std::string name = ConsoleText(history.Name);
  if (history.Status == HistoryStatus::kFailed) {
    out << "history " << name << ": " << history.Fault << " (runs leave it as it is and exit 1)\n";
    return false;
  }
  const std::vector<HistoryFault> faults = CompareWithHistory(report.Table, history.Days);
  for (const HistoryFault& fault : faults) out << FaultLine(fault, name, report.Protocols) << '\n';
  return faults.empty();
}

}  // namespace qz
