#include <nlohmann/json.hpp>

#include "report/stats_report.h"
#include "text/cp437.h"

namespace qz {
namespace {

using Json = nlohmann::ordered_json;  // keys in the order of the table, not sorted

// Control bytes stay control characters, which the dump escapes as JSON
// requires; every other byte outside ASCII is escaped as a character above
// U+007F, so the output is plain ASCII.
std::string JsonText(std::string_view bytes) { return Cp437ToUtf8(bytes, ControlBytes::kAsControls); }

Json DayObject(const DayRecord& day, std::size_t slot, const ProtocolLabels& protocols) {
  Json object;
  object["slot"] = slot;
  object["stamp"] = JsonText(day.Stamp.View());
  object["state"] = DayStateName(day);
  object["calls"] = DayCalls(day);
  object["calls_by_hour"] = day.CallsByHour;
  Json& speeds = object["calls_by_speed"] = Json::object();
  for (std::size_t s = 0; s < kSpeedCount; ++s) speeds[std::string(kSpeedList[s])] = day.ConnectsBySpeed[s];
  Json& sent = object["files_sent"] = Json::object();
  Json& received = object["files_received"] = Json::object();
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    sent[JsonText(protocols[p])] = day.Transfers[p].Sent;
    received[JsonText(protocols[p])] = day.Transfers[p].Received;
  }
  return object;
}

}  // namespace

void WriteStatsJson(const StatsReport& report, std::ostream& out) {
  Json document;
  document["file"] = report.FileName;
  Json& days = document["days"] = Json::array();
  for (std::size_t k = 0; k < kSlotCount; ++k) days.push_back(DayObject(report.Table[k], k + 1, report.Protocols));
  // A file name that is no UTF-8 gets U+FFFD for its stray bytes.
  out << document.dump(-1, ' ', true, Json::error_handler_t::replace) << '\n';
}

}  // namespace qz
