// The reports of qzstats on one statistics file: the table for the terminal,
// JSON and CSV for other programs, and the lines of --check. Each writes to
// the stream it is given and nothing else. Texts of the file (stamps,
// protocol names) are code page 437 and come out as UTF-8 (text/cp437.h):
// in JSON with every byte outside printable ASCII escaped, elsewhere with
// control bytes as the symbols the PC shows for them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "config/protocol_labels.h"
#include "stats/day_table.h"
#include "stats/stats_check.h"
#include "stats/stats_file.h"

namespace qz {

struct StatsReport {
  std::string FileName;  // as the JSON names it
  DayTable Table;
  ProtocolLabels Protocols;
};

// "filled", "no log line" or "never filled", from the day's stamp.
std::string_view DayStateName(const DayRecord& day);

// The day's calls: its CallsByHour added up in 32 bits.
std::int32_t DayCalls(const DayRecord& day);

// One row per slot, oldest first (the day as the calls-per-day bulletin
// labels it, the stamp, calls, the busiest hour, files sent and received),
// then the 24 days' calls by speed and files by protocol (protocols without
// files left out). No line is wider than 80 columns.
void WriteStatsTable(const StatsReport& report, std::ostream& out);

// One line: {"file": ..., "days": [...]}, every speed and protocol present.
void WriteStatsJson(const StatsReport& report, std::ostream& out);

// A header row and one row per slot, RFC 4180: CR LF line ends, and a field
// in double quotes (its quotes doubled) when it holds a comma, a quote, or
// begins or ends with a blank.
void WriteStatsCsv(const StatsReport& report, std::ostream& out);

// One line per fault, e.g. "slot 24: stamp "13-01 10:00" is no date".
void WriteStatsFaults(const std::vector<StatsFault>& faults, const StatsReport& report, std::ostream& out);

}  // namespace qz
