#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <numeric>

#include "bulletin/totals.h"
#include "report/stats_report.h"
#include "text/cp437.h"

namespace qz {
namespace {

using Json = nlohmann::ordered_json;  // keys in the order of the table, not sorted

// Control bytes stay control characters, which the dump escapes as JSON
// requires; every other byte outside ASCII is escaped as a character above
// U+007F, so the output is plain ASCII.
std::string JsonText(std::string_view bytes) { return Cp437ToUtf8(bytes, ControlBytes::kAsControls); }

using SpeedCounts = std::array<std::int32_t, kSpeedCount>;
using ProtocolCounts = std::array<std::int32_t, kTransferProtocolCount>;

// Each object is built whole before it is put in its place: an ordered
// object keeps its members in a vector, so a reference to one of them does
// not outlive the next member added.
Json SpeedObject(const SpeedCounts& counts) {
  Json object = Json::object();
  for (std::size_t s = 0; s < kSpeedCount; ++s) object[std::string(kSpeedList[s])] = counts[s];
  return object;
}

Json ProtocolObject(const ProtocolCounts& counts, const ProtocolLabels& protocols) {
  Json object = Json::object();
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) object[JsonText(protocols[p])] = counts[p];
  return object;
}

Json DayObject(const DayRecord& day, std::size_t slot, const StatsReport& report) {
  SpeedCounts speeds{};
  std::copy(day.ConnectsBySpeed.begin(), day.ConnectsBySpeed.end(), speeds.begin());
  ProtocolCounts sent{};
  ProtocolCounts received{};
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    sent[p] = day.Transfers[p].Sent;
    received[p] = day.Transfers[p].Received;
  }
  Json object;
  object["slot"] = slot;
  object["stamp"] = JsonText(day.Stamp.View());
  object["state"] = DayStateName(day);
  object["calls"] = DayCalls(day);
  object["calls_by_hour"] = day.CallsByHour;
  object["calls_by_speed"] = SpeedObject(speeds);
  object["files_sent"] = ProtocolObject(sent, report.Protocols);
  object["files_received"] = ProtocolObject(received, report.Protocols);
  const std::optional<CalendarDate>& date = report.Dates[slot - 1];
  object["date"] = date ? Json(IsoDateText(*date)) : Json(nullptr);
  return object;
}

Json TotalsObject(const StatsReport& report) {
  Totals totals;
  ClearTotals(totals);
  SumDayTable(report.Table, totals);
  std::array<std::int32_t, kHourCount> hours{};
  for (std::size_t h = 0; h < kHourCount; ++h) hours[h] = totals.HourColumns[h].Count;
  ProtocolCounts sent{};
  ProtocolCounts received{};
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    sent[p] = totals.Transfers[p].Sent;
    received[p] = totals.Transfers[p].Received;
  }
  Json object;
  object["calls"] = std::accumulate(hours.begin(), hours.end(), std::int32_t{0});
  object["calls_by_hour"] = hours;
  object["calls_by_speed"] = SpeedObject(totals.Speeds);
  object["files_sent"] = ProtocolObject(sent, report.Protocols);
  object["files_received"] = ProtocolObject(received, report.Protocols);
  return object;
}

// The state, and what it names of the log: the file that cannot be read,
// the block's protocol, and since when.
Json ReadingObject(const ReadingPosition& position, const ProtocolLabels& protocols) {
  Json object;
  object["state"] = ReadingStateName(position.State);
  if (position.State == ReadingState::kUnread) object["file"] = JsonText(position.File);
  if (position.State == ReadingState::kTransferBlock) object["protocol"] = JsonText(protocols[position.Protocol - 1]);
  if (position.Since) object["since"] = MomentText(*position.Since);
  return object;
}

}  // namespace

void WriteStatsJson(const StatsReport& report, std::ostream& out) {
  Json document;
  document["file"] = report.FileName;
  Json& days = document["days"] = Json::array();
  for (std::size_t k = 0; k < kSlotCount; ++k) days.push_back(DayObject(report.Table[k], k + 1, report));
  document["totals"] = TotalsObject(report);
  if (report.Reading) document["reading"] = ReadingObject(*report.Reading, report.Protocols);
  // A file name that is no UTF-8 gets U+FFFD for its stray bytes.
  out << document.dump(-1, ' ', true, Json::error_handler_t::replace) << '\n';
}

}  // namespace qz
