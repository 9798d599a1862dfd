// The reports at the edges of the counters' range, beside the end-to-end
// tests of tests/qzstats: widths, 32-bit sums and quoting.
#include "report/stats_report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qz {
namespace {

DayTable FullTable(std::int16_t value) {
  DayTable table;
  for (DayRecord& day : table) {
    ClearDayRecord(day, "12-31 23:59");
    day.CallsByHour.fill(value);
    day.ConnectsBySpeed.fill(value);
    for (TransferCounts& counts : day.Transfers) counts = {value, value};
  }
  return table;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(StatsReportTest, TheTableFitsEightyColumnsAtEitherLimit) {
  for (std::int16_t value : {INT16_MIN, INT16_MAX}) {
    SCOPED_TRACE(value);
    StatsReport report{"FILE", FullTable(value), MakeProtocolLabels(std::nullopt)};
    std::ostringstream out;
    WriteStatsTable(report, out);
    std::vector<std::string> lines = Lines(out.str());
    // The day rows, speeds and protocols; then the dates and the total row.
    EXPECT_EQ(lines.size(), 1u + 24 + 1 + 12 + 1 + 30 + 1 + 25 + 2);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    // 24 days of 24 hours, or of 28 protocols, added in 32 bits.
    std::string calls = std::to_string(24 * value);
    std::string files = std::to_string(28 * value);
    EXPECT_NE(lines[24].find(" " + calls + "  "), std::string::npos) << lines[24];
    EXPECT_NE(lines[24].find(" " + files + " "), std::string::npos) << lines[24];
    EXPECT_EQ(lines[68], value > 0 ? "Total         22019424  22019424" : "Total        -22020096 -22020096");
    // The total row: 576 hours at the limit, 18873792 (or -18874368); the
    // earliest hour the busiest, with 24 days at the limit; none when no hour
    // had a call.
    const std::string name = "Total" + std::string(18, ' ');
    EXPECT_EQ(lines.back(), value > 0 ? name + "18873792" + "  00 (786408) " + "    22019424" + "        22019424"
                                      : name + "-18874368" + "  -           " + "   -22020096" + "       -22020096");
  }
}

TEST(StatsReportTest, CsvQuotesWhatRfc4180Needs) {
  ProtocolTable table;
  table[0] = "A,B";
  table[1] = "SAY \"HI\"";
  table[2] = "PLAIN";
  DayTable days;
  ResetDayTable(days);
  days[0].Stamp = "a\"b,c";
  StatsReport report{"FILE", days, MakeProtocolLabels(table)};
  std::ostringstream out;
  WriteStatsCsv(report, out);
  std::string text = out.str();
  EXPECT_NE(text.find(",\"sent_A,B\",\"sent_SAY \"\"HI\"\"\",sent_PLAIN,"), std::string::npos);
  EXPECT_NE(text.find("\r\n1,\"a\"\"b,c\",filled,0,"), std::string::npos);
  EXPECT_NE(text.find("\r\n2,\"   !!      \",never filled,0,"), std::string::npos);
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    EXPECT_EQ(text[at - 1], '\r') << at;
  }
}

}  // namespace
}  // namespace qz
