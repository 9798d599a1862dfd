/*
 * Writes a statistics report as CSV. Each row is first built as a list of finished cells and then
 * joined by WriteRow, which quotes nothing, so any text from the file has to pass through CsvField
 * while its row is built. HeaderRow, DayRow and TotalRow each spell out the column order for
 * themselves: a column added to one must go in at the same place in the other two, or the cells no
 * longer stand under their names.
 */
#include <string>
#include <vector>

#include "bulletin/totals.h"
#include "report/stats_report.h"
#include "text/csv_field.h"

namespace qz {
namespace {

using Row = std::vector<std::string>;

void WriteRow(const Row& fields, std::ostream& out) {
  for (std::size_t i = 0; i < fields.size(); ++i) out << (i == 0 ? "" : ",") << fields[i];
  out << "\r\n";
}

Row HeaderRow(const ProtocolLabels& protocols) {
  Row fields = {"slot", "stamp", "state", "calls"};
  // The hour is padded to two digits, so hour 9 gives calls_hour_09 and hour 10 gives
  // calls_hour_10.
  for (std::size_t h = 0; h < kHourCount; ++h) {
    fields.push_back((h < 10 ? "calls_hour_0" : "calls_hour_") + std::to_string(h));
  }
  for (std::string_view speed : kSpeedList) fields.push_back("calls_" + std::string(speed));
  for (const std::string& label : protocols) fields.push_back(CsvField("sent_" + label));
  for (const std::string& label : protocols) fields.push_back(CsvField("received_" + label));
  fields.insert(fields.end(), {"date", "reading"});
  return fields;
}

// The newest day's row tells where reading stands.
Row DayRow(const StatsReport& report, std::size_t slot) {
  // Slots count from 1 and the table from 0, so slot 24 reads element 23; a slot of 0 would index
  // outside the table.
  const DayRecord& day = report.Table[slot - 1];
  Row fields = {std::to_string(slot), CsvField(day.Stamp.View()), CsvField(DayStateName(day)),
                std::to_string(DayCalls(day))};
  for (std::int16_t count : day.CallsByHour) fields.push_back(std::to_string(count));
  for (std::int16_t count : day.ConnectsBySpeed) fields.push_back(std::to_string(count));
  for (const TransferCounts& counts : day.Transfers) fields.push_back(std::to_string(counts.Sent));
  for (const TransferCounts& counts : day.Transfers) fields.push_back(std::to_string(counts.Received));
  const std::optional<CalendarDate>& date = report.Dates[slot - 1];
  fields.push_back(date ? IsoDateText(*date) : "");
  const bool newest = slot == kSlotCount && report.Reading;
  fields.push_back(newest ? CsvField(ReadingText(*report.Reading, report.Protocols)) : "");
  return fields;
}

// The 24 days added up, with no stamp, state, date or reading of its own.
Row TotalRow(const DayTable& table) {
  Totals totals;
  ClearTotals(totals);
  SumDayTable(table, totals);
  // The total is taken from the hour counters and not from the speeds, in 32 bits.
  std::int32_t calls = 0;
  for (const ChartColumn& hour : totals.HourColumns) calls += hour.Count;
  Row fields = {"total", "", "", std::to_string(calls)};
  for (const ChartColumn& hour : totals.HourColumns) fields.push_back(std::to_string(hour.Count));
  for (std::int32_t count : totals.Speeds) fields.push_back(std::to_string(count));
  for (const TransferTotal& total : totals.Transfers) fields.push_back(std::to_string(total.Sent));
  for (const TransferTotal& total : totals.Transfers) fields.push_back(std::to_string(total.Received));
  // Two empty cells stand under "date" and "reading", which keeps this row as wide as the header.
  fields.insert(fields.end(), {"", ""});
  return fields;
}

}  // namespace

void WriteStatsCsv(const StatsReport& report, std::ostream& out) {
  WriteRow(HeaderRow(report.Protocols), out);
  for (std::size_t slot = 1; slot <= kSlotCount; ++slot) WriteRow(DayRow(report, slot), out);
  WriteRow(TotalRow(report.Table), out);
}

}  // namespace qz
