// The reports of qzstats on one statistics file: the table for the terminal,
// JSON and CSV for other programs, and the lines of --check. Each writes to
// the stream it is given and nothing else. Texts of the file (stamps,
// protocol names) are code page 437 and come out as UTF-8 (text/cp437.h):
// in JSON with every byte outside printable ASCII escaped, elsewhere with
// control bytes as the symbols the PC shows for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/protocol_labels.h"
#include "report/reading_position.h"
#include "stats/calendar_date.h"
#include "stats/day_table.h"
#include "stats/history.h"
#include "stats/stats_check.h"
#include "stats/stats_file.h"

namespace qz {

// Each slot's calendar date, oldest first; none for a slot without one.
using SlotDates = std::array<std::optional<CalendarDate>, kSlotCount>;

struct StatsReport {
  std::string FileName;  // as the JSON names it
  DayTable Table;
  ProtocolLabels Protocols;
  SlotDates Dates{};
  std::optional<ReadingPosition> Reading{};  // none: the reports say nothing about reading
};

// The slots' dates as the run that last wrote the table dated them
// (stats/day_dates.h), the one place the reports take them from. That run
// wrote the table's days into the history too, so the history's newest date
// stands for its date: every day of the table that the history holds takes
// the history's own date, however long ago the run was. Without a day in
// the history, `otherwise` stands in.
SlotDates DateSlots(const DayTable& table, std::span<const HistoryDay> history, const CalendarDate& otherwise);

// "filled", "no log line" or "never filled", from the day's stamp.
std::string_view DayStateName(const DayRecord& day);

// The day's calls: its CallsByHour added up in 32 bits.
std::int32_t DayCalls(const DayRecord& day);

// One row per slot, oldest first (the day as the calls-per-day bulletin
// labels it, the stamp, calls, the busiest hour, files sent and received),
// then the 24 days' calls by speed and files by protocol (protocols without
// files left out); after them, lines that earlier versions did not write,
// so that what reads the old ones finds them where they were: each slot's
// date ("-" for none), the 24 days' row of totals, and a line on where
// reading stands, when there is one. No line is wider than 80 columns, but
// for a long file name that cannot be read.
void WriteStatsTable(const StatsReport& report, std::ostream& out);

// One line: {"file": ..., "days": [...], "totals": {...}, "reading": {...}},
// every speed and protocol present, each day with its "date" (null for
// none), "reading" only when there is a position.
void WriteStatsJson(const StatsReport& report, std::ostream& out);

// A header row, one row per slot and a last row of the 24 days' totals
// whose slot cell says "total", CR LF line ends, text cells as
// text/csv_field.h writes them. The columns that earlier versions did not
// write come last: "date", and "reading", filled on the row of the newest
// day when there is a position.
void WriteStatsCsv(const StatsReport& report, std::ostream& out);

// A counter as the fault lines name it, e.g. "calls in hour 09", "calls at
// 2400", "files sent with ZMODEM" (the protocol's label, code page 437);
// `index` is the hour, or the speed or protocol index less one.
std::string CounterName(CounterKind counter, std::size_t index, const ProtocolLabels& protocols);

// One line per fault, e.g. "slot 24: stamp "13-01 10:00" is no date", then
// one for a transfer block open for more than a day; how many lines.
std::size_t WriteStatsFaults(const std::vector<StatsFault>& faults, const StatsReport& report, std::ostream& out);

}  // namespace qz
