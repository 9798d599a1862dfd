// qzstats --history: the history's totals per period as a table for the
// terminal, as JSON or as CSV. Each writer writes to the stream it is given
// and nothing else; protocol labels are code page 437 and come out as UTF-8,
// as in the reports on the statistics file (report/stats_report.h).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/protocol_labels.h"
#include "report/history_periods.h"

namespace qz {

struct HistoryQuery {
  HistoryPeriod By = HistoryPeriod::kMonth;
  DateRange Range;
};

struct HistoryReport {
  std::string FileName;  // as the JSON names it
  HistoryPeriod By = HistoryPeriod::kMonth;
  std::vector<PeriodTotals> Periods;
  ProtocolLabels Protocols;
};

// "day", "week", "month" or "year", as --by takes it.
std::string_view PeriodName(HistoryPeriod by);

// The periods side by side, five to a block of rows, blocks a blank line
// apart: the period, its first and last day, the calls, the busiest hour
// and its calls, the calls at each speed, then the files sent and received
// with each protocol that has any in the periods shown. No line is wider
// than 80 columns, whatever the counts. No period: one line that says so.
void WriteHistoryTable(const HistoryReport& report, std::ostream& out);

// One line: {"file": ..., "by": ..., "periods": [...]}, every speed and
// protocol present.
void WriteHistoryJson(const HistoryReport& report, std::ostream& out);

// A header row and one row per period, RFC 4180 as the statistics CSV. Its
// text fields (the period, the dates, the header's names) begin with a
// letter or a digit, so no spreadsheet takes one as a formula.
void WriteHistoryCsv(const HistoryReport& report, std::ostream& out);

// The report of `query` on the history named, or without a name on the
// host's own, with the protocol labels of the host's QZ.CNF as the reports
// on the statistics file take them; a history that cannot be read throws
// ReportError (report/stats_source.h), a fault of the host's configuration
// without a name its ConfigError. Table unless `json` or `csv`.
void ReportHistory(const std::optional<std::string>& file, const HistoryQuery& query, bool json, bool csv,
                   std::ostream& out);

}  // namespace qz
