/*
 * Reads a history, sums it by the query's period and hands the finished report to one writer. Both
 * ways of reading yield a source and the protocol names for the labels.
 */
#include "report/history_report.h"

#include "report/history_source.h"
#include "report/stats_source.h"

namespace qz {

std::string_view PeriodName(HistoryPeriod by) {
  switch (by) {
    case HistoryPeriod::kDay:
      return "day";
    case HistoryPeriod::kWeek:
      return "week";
    case HistoryPeriod::kMonth:
      return "month";
    case HistoryPeriod::kYear:
      break;
  }
  return "year";
}

void ReportHistory(const std::optional<std::string>& file, const HistoryQuery& query, bool json, bool csv,
                   std::ostream& out) {
  HistorySource source;
  std::optional<ProtocolTable> protocols;
  if (file) {
    source = ReadHistorySource(*file);
    protocols = ReadHostProtocols();
  } else {
    // Filled by the read that follows, so the protocols are taken only after it.
    HostConfiguration host;
    source = ReadHostHistorySource(host);
    protocols = host.Protocols;
  }
  // SourceDays throws for a history that was not read, before anything reaches the stream.
  const HistoryReport report{source.Name, query.By, SumHistory(SourceDays(source), query.By, query.Range),
                             MakeProtocolLabels(protocols)};
  // JSON wins when both flags are set.
  if (json) {
    WriteHistoryJson(report, out);
  } else if (csv) {
    WriteHistoryCsv(report, out);
  } else {
    WriteHistoryTable(report, out);
  }
}

}  // namespace qz
