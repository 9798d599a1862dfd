#include <nlohmann/json.hpp>

#include "report/history_report.h"
#include "text/cp437.h"

namespace qz {
namespace {

using Json = nlohmann::ordered_json;  // keys in the order of the table, not sorted

// As in the statistics JSON: a label's control bytes stay controls, which
// the dump escapes, and the output is plain ASCII.
std::string JsonText(std::string_view bytes) { return Cp437ToUtf8(bytes, ControlBytes::kAsControls); }

// {"hour": h, "calls": n}, or null when no hour had a call.
Json BusiestObject(const PeriodTotals& period) {
  std::optional<std::size_t> hour = BusiestHour(period);
  if (!hour) return nullptr;
  Json object;
  object["hour"] = *hour;
  object["calls"] = period.CallsByHour[*hour];
  return object;
}

Json PeriodObject(const PeriodTotals& period, const ProtocolLabels& protocols) {
  Json object;
  object["period"] = period.Label;
  object["first"] = IsoDateText(period.First);
  object["last"] = IsoDateText(period.Last);
  object["calls"] = PeriodCalls(period);
  object["busiest_hour"] = BusiestObject(period);
  Json& speeds = object["calls_by_speed"] = Json::object();
  for (std::size_t s = 0; s < kSpeedCount; ++s) speeds[std::string(kSpeedList[s])] = period.CallsBySpeed[s];
  Json& sent = object["files_sent"] = Json::object();
  Json& received = object["files_received"] = Json::object();
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    sent[JsonText(protocols[p])] = period.FilesSent[p];
    received[JsonText(protocols[p])] = period.FilesReceived[p];
  }
  return object;
}

}  // namespace

void WriteHistoryJson(const HistoryReport& report, std::ostream& out) {
  Json document;
  document["file"] = report.FileName;
  document["by"] = PeriodName(report.By);
  Json& periods = document["periods"] = Json::array();
  for (const PeriodTotals& period : report.Periods) periods.push_back(PeriodObject(period, report.Protocols));
  // A file name that is no UTF-8 gets U+FFFD for its stray bytes.
  out << document.dump(-1, ' ', true, Json::error_handler_t::replace) << '\n';
}

}  // namespace qz
