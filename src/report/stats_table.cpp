/*
 * Prints a statistics report as fixed-width text for the terminal. WriteStatsTable sums the day
 * table once, and the sections share that Totals; the day rows take even their day labels from it,
 * so the sums must be ready before the first row is written. Lines are padded while still in code
 * page 437, where one byte is one character, and Put converts them to UTF-8 afterwards. Padding
 * after the conversion would shift the columns wherever a character takes several bytes.
 */
#include <algorithm>
#include <array>
#include <numeric>
#include <string>

#include "bulletin/totals.h"
#include "report/stats_report.h"
#include "text/cp437.h"

namespace qz {
namespace {

// A text wider than the column is kept whole and pushes the rest of the line right. The test also
// keeps the unsigned subtraction from wrapping round to a huge count.
std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

using HourCalls = std::array<std::int32_t, kHourCount>;

// The busiest hour and its calls, "14 (3)"; the earliest of equal hours;
// "-" when no hour had a call.
std::string BusiestHour(const HourCalls& calls) {
  std::size_t busiest = 0;
  for (std::size_t h = 1; h < kHourCount; ++h) {
    // Strictly greater, so a tie keeps the earlier hour: with 3 calls each in hours 9 and 14, the
    // result is "09 (3)".
    if (calls[h] > calls[busiest]) busiest = h;
  }
  // Counters of a damaged table can be negative, so a highest count below zero also gives "-".
  if (calls[busiest] <= 0) return "-";
  const char hour[2] = {static_cast<char>('0' + busiest / 10), static_cast<char>('0' + busiest % 10)};
  return std::string(hour, 2) + " (" + std::to_string(calls[busiest]) + ")";
}

// Widens the day's 16-bit counters so that BusiestHour serves a single day and the totals alike.
HourCalls DayHourCalls(const DayRecord& day) {
  HourCalls calls{};
  std::copy(day.CallsByHour.begin(), day.CallsByHour.end(), calls.begin());
  return calls;
}

// A line of code page 437 bytes out as UTF-8; control bytes as symbols, so
// a damaged stamp cannot drive the terminal.
void Put(std::ostream& out, const std::string& line) { out << Cp437ToUtf8(line, ControlBytes::kAsSymbols) << '\n'; }

struct DayRow {
  std::string Slot, Day, Stamp, Calls, Busiest, Sent, Received;
};

// The widths add up to 72 columns. The stamp gets 13: 11 characters and the two quotes around it.
// The heading goes through here too, which keeps it aligned with the rows.
std::string FormatDayRow(const DayRow& row) {
  return PadLeft(row.Slot, 4) + " " + PadRight(row.Day, 3) + " " + PadRight(row.Stamp, 13) + " " +
         PadLeft(row.Calls, 7) + "  " + PadRight(row.Busiest, 12) + PadLeft(row.Sent, 12) + PadLeft(row.Received, 16);
}

void WriteDayRows(const StatsReport& report, const Totals& totals, std::ostream& out) {
  Put(out, FormatDayRow({"Slot", "Day", "Stamp", "Calls", "Busiest hour", "Files sent", "Files received"}));
  for (std::size_t k = 0; k < kSlotCount; ++k) {
    const DayRecord& day = report.Table[k];
    // The sums need 32 bits: 28 protocols at 32767 files each make 917476.
    std::int32_t sent = 0;
    std::int32_t received = 0;
    for (const TransferCounts& counts : day.Transfers) {
      sent += counts.Sent;
      received += counts.Received;
    }
    Put(out, FormatDayRow({std::to_string(k + 1), std::string(totals.DayColumns[k].Label.View()),
                           "\"" + std::string(day.Stamp.View()) + "\"", std::to_string(DayCalls(day)),
                           BusiestHour(DayHourCalls(day)), std::to_string(sent), std::to_string(received)}));
  }
}

void WriteSpeedRows(const Totals& totals, std::ostream& out) {
  Put(out, "Speed     Calls");
  // This total adds up the speed counters, a set separate from the hour counters behind the Calls
  // column, so nothing here makes the two agree.
  std::int32_t all = 0;
  for (std::size_t s = 0; s < kSpeedCount; ++s) {
    Put(out, PadRight(std::string(kSpeedList[s]), 6) + PadLeft(std::to_string(totals.Speeds[s]), 9));
    all += totals.Speeds[s];
  }
  Put(out, "Total " + PadLeft(std::to_string(all), 9));
}

void WriteProtocolRows(const StatsReport& report, const Totals& totals, std::ostream& out) {
  Put(out, "Protocol          Sent  Received");
  TransferTotal all;
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    const TransferTotal& total = totals.Transfers[p];
    // A protocol is skipped only when both counts are zero, so one with received files alone still
    // gets its row. The skipped rows would add nothing to the total.
    if (total.Sent == 0 && total.Received == 0) continue;
    Put(out, PadRight(report.Protocols[p], 13) + PadLeft(std::to_string(total.Sent), 9) +
                 PadLeft(std::to_string(total.Received), 10));
    all.Sent += total.Sent;
    all.Received += total.Received;
  }
  Put(out, "Total        " + PadLeft(std::to_string(all.Sent), 9) + PadLeft(std::to_string(all.Received), 10));
}

void WriteDateRows(const StatsReport& report, std::ostream& out) {
  Put(out, "Slot Date");
  for (std::size_t k = 0; k < kSlotCount; ++k) {
    const std::optional<CalendarDate>& date = report.Dates[k];
    Put(out, PadLeft(std::to_string(k + 1), 4) + " " + (date ? IsoDateText(*date) : "-"));
  }
}

// Under the columns of the day rows, their slot, day and stamp taken by the
// row's name.
std::string FormatTotalRow(const std::string& name, const std::string& calls, const std::string& busiest,
                           const std::string& sent, const std::string& received) {
  // The name takes 22 columns, the width of slot, day and stamp with the spaces between them: 4 +
  // 1 + 3 + 1 + 13. A change to those widths in FormatDayRow has to be made here as well.
  return PadRight(name, 22) + " " + PadLeft(calls, 7) + "  " + PadRight(busiest, 12) + PadLeft(sent, 12) +
         PadLeft(received, 16);
}

void WriteTotalRow(const Totals& totals, std::ostream& out) {
  HourCalls calls{};
  for (std::size_t h = 0; h < kHourCount; ++h) calls[h] = totals.HourColumns[h].Count;
  TransferTotal all;
  for (const TransferTotal& total : totals.Transfers) {
    all.Sent += total.Sent;
    all.Received += total.Received;
  }
  // The date rows stand between the day rows and this one, so the headings are repeated, with the
  // name left blank.
  Put(out, FormatTotalRow("", "Calls", "Busiest hour", "Files sent", "Files received"));
  Put(out, FormatTotalRow("Total", std::to_string(std::accumulate(calls.begin(), calls.end(), std::int32_t{0})),
                          BusiestHour(calls), std::to_string(all.Sent), std::to_string(all.Received)));
}

}  // namespace

void WriteStatsTable(const StatsReport& report, std::ostream& out) {
  Totals totals;
  ClearTotals(totals);
  SumDayTable(report.Table, totals);
  WriteDayRows(report, totals, out);
  out << '\n';
  WriteSpeedRows(totals, out);
  out << '\n';
  WriteProtocolRows(report, totals, out);
  out << '\n';
  WriteDateRows(report, out);
  WriteTotalRow(totals, out);
  if (report.Reading) {
    out << '\n';
    Put(out, "Reading: " + ReadingText(*report.Reading, report.Protocols));
  }
}

}  // namespace qz
