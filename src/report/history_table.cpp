#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "report/history_report.h"
#include "text/cp437.h"

namespace qz {
namespace {

// A row's name, then a column per period. The widest cell is a date or a
// sum of a year's counters with its sign (ten characters), so five periods
// always fit beside the longest name, a protocol's 12 characters and
// " received".
constexpr std::size_t kNameWidth = 22;
constexpr std::size_t kCellWidth = 11;
constexpr std::size_t kPeriodsPerBlock = 5;
static_assert(kNameWidth + kPeriodsPerBlock * kCellWidth <= 80, "a block fits 80 columns");

struct TableRow {
  std::string Name;  // code page 437
  std::function<std::string(const PeriodTotals&)> Cell;
};

std::string Number(std::int64_t value) { return std::to_string(value); }

std::vector<TableRow> CallRows() {
  return {
      {"Period", [](const PeriodTotals& p) { return p.Label; }},
      {"First day", [](const PeriodTotals& p) { return IsoDateText(p.First); }},
      {"Last day", [](const PeriodTotals& p) { return IsoDateText(p.Last); }},
      {"Calls", [](const PeriodTotals& p) { return Number(PeriodCalls(p)); }},
      {"Busiest hour",
       [](const PeriodTotals& p) {
         std::optional<std::size_t> hour = BusiestHour(p);
         return hour ? std::string(*hour < 10 ? "0" : "") + std::to_string(*hour) : "-";
       }},
      {"Calls in busiest hour",
       [](const PeriodTotals& p) {
         std::optional<std::size_t> hour = BusiestHour(p);
         return hour ? Number(p.CallsByHour[*hour]) : "-";
       }},
  };
}

void AddSpeedRows(std::vector<TableRow>& rows) {
  for (std::size_t s = 0; s < kSpeedCount; ++s) {
    rows.push_back(
        {"Calls at " + std::string(kSpeedList[s]), [s](const PeriodTotals& p) { return Number(p.CallsBySpeed[s]); }});
  }
}

// The protocols with a file sent or received in any period shown.
void AddProtocolRows(const HistoryReport& report, std::vector<TableRow>& rows) {
  for (std::size_t i = 0; i < kTransferProtocolCount; ++i) {
    auto has_files = [i](const PeriodTotals& p) { return p.FilesSent[i] != 0 || p.FilesReceived[i] != 0; };
    if (std::none_of(report.Periods.begin(), report.Periods.end(), has_files)) continue;
    rows.push_back({report.Protocols[i] + " sent", [i](const PeriodTotals& p) { return Number(p.FilesSent[i]); }});
    rows.push_back(
        {report.Protocols[i] + " received", [i](const PeriodTotals& p) { return Number(p.FilesReceived[i]); }});
  }
}

void WriteBlock(const std::vector<TableRow>& rows, std::span<const PeriodTotals> periods, std::ostream& out) {
  for (const TableRow& row : rows) {
    std::string line = row.Name;
    line.resize(std::max(line.size(), kNameWidth), ' ');
    for (const PeriodTotals& period : periods) {
      const std::string cell = row.Cell(period);
      line.append(kCellWidth > cell.size() ? kCellWidth - cell.size() : 0, ' ').append(cell);
    }
    // Control bytes of a name as the symbols the PC shows, so that a name
    // from QZ.CNF cannot drive the terminal.
    out << Cp437ToUtf8(line, ControlBytes::kAsSymbols) << '\n';
  }
}

}  // namespace

void WriteHistoryTable(const HistoryReport& report, std::ostream& out) {
  if (report.Periods.empty()) {
    out << "The history holds no day to show.\n";
    return;
  }
  std::vector<TableRow> rows = CallRows();
  AddSpeedRows(rows);
  AddProtocolRows(report, rows);
  const std::span<const PeriodTotals> periods(report.Periods);
  for (std::size_t first = 0; first < periods.size(); first += kPeriodsPerBlock) {
    if (first != 0) out << '\n';
    WriteBlock(rows, periods.subspan(first, std::min(kPeriodsPerBlock, periods.size() - first)), out);
  }
}

}  // namespace qz
