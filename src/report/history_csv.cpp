/*
 * Writes the history's totals as CSV, a header row and then a row for each period. HeaderRow and
 * PeriodRow build their fields separately, so a column added or moved in one needs the same change
 * in the other.
 */
#include <string>
#include <vector>

#include "report/history_report.h"
#include "text/csv_field.h"

namespace qz {
namespace {

void WriteRow(const std::vector<std::string>& fields, std::ostream& out) {
  // Fields go out as given, so text that may need quoting must have passed through CsvField
  // already.
  for (std::size_t i = 0; i < fields.size(); ++i) out << (i == 0 ? "" : ",") << fields[i];
  out << "\r\n";
}

std::vector<std::string> HeaderRow(const ProtocolLabels& protocols) {
  std::vector<std::string> fields = {"period", "first", "last", "calls", "busiest_hour", "busiest_hour_calls"};
  for (std::string_view speed : kSpeedList) fields.push_back("calls_" + std::string(speed));
  // The protocol labels are not fixed text, hence CsvField; all sent columns come before all
  // received ones.
  for (const std::string& label : protocols) fields.push_back(CsvField("sent_" + label));
  for (const std::string& label : protocols) fields.push_back(CsvField("received_" + label));
  return fields;
}

// Without a call the busiest hour and its calls are empty fields.
std::vector<std::string> PeriodRow(const PeriodTotals& period) {
  const std::optional<std::size_t> hour = BusiestHour(period);
  std::vector<std::string> fields = {period.Label,
                                     IsoDateText(period.First),
                                     IsoDateText(period.Last),
                                     std::to_string(PeriodCalls(period)),
                                     hour ? std::to_string(*hour) : "",
                                     hour ? std::to_string(period.CallsByHour[*hour]) : ""};
  // These three loops keep the header's order: speeds, files sent, files received.
  for (std::int64_t count : period.CallsBySpeed) fields.push_back(std::to_string(count));
  for (std::int64_t count : period.FilesSent) fields.push_back(std::to_string(count));
  for (std::int64_t count : period.FilesReceived) fields.push_back(std::to_string(count));
  return fields;
}

}  // namespace

void WriteHistoryCsv(const HistoryReport& report, std::ostream& out) {
  WriteRow(HeaderRow(report.Protocols), out);
  for (const PeriodTotals& period : report.Periods) WriteRow(PeriodRow(period), out);
}

}  // namespace qz
