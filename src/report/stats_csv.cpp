#include <string>
#include <vector>

#include "report/stats_report.h"
#include "text/csv_field.h"

namespace qz {
namespace {

void WriteRow(const std::vector<std::string>& fields, std::ostream& out) {
  for (std::size_t i = 0; i < fields.size(); ++i) out << (i == 0 ? "" : ",") << fields[i];
  out << "\r\n";
}

std::vector<std::string> HeaderRow(const ProtocolLabels& protocols) {
  std::vector<std::string> fields = {"slot", "stamp", "state", "calls"};
  for (std::size_t h = 0; h < kHourCount; ++h) {
    fields.push_back((h < 10 ? "calls_hour_0" : "calls_hour_") + std::to_string(h));
  }
  for (std::string_view speed : kSpeedList) fields.push_back("calls_" + std::string(speed));
  for (const std::string& label : protocols) fields.push_back(CsvField("sent_" + label));
  for (const std::string& label : protocols) fields.push_back(CsvField("received_" + label));
  return fields;
}

std::vector<std::string> DayRow(const DayRecord& day, std::size_t slot) {
  std::vector<std::string> fields = {std::to_string(slot), CsvField(day.Stamp.View()), CsvField(DayStateName(day)),
                                     std::to_string(DayCalls(day))};
  for (std::int16_t count : day.CallsByHour) fields.push_back(std::to_string(count));
  for (std::int16_t count : day.ConnectsBySpeed) fields.push_back(std::to_string(count));
  for (const TransferCounts& counts : day.Transfers) fields.push_back(std::to_string(counts.Sent));
  for (const TransferCounts& counts : day.Transfers) fields.push_back(std::to_string(counts.Received));
  return fields;
}

}  // namespace

void WriteStatsCsv(const StatsReport& report, std::ostream& out) {
  WriteRow(HeaderRow(report.Protocols), out);
  for (std::size_t k = 0; k < kSlotCount; ++k) WriteRow(DayRow(report.Table[k], k + 1), out);
}

}  // namespace qz
