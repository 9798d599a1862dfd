// The history text: its header and lines written byte for byte as the format
// says, read back only in exactly that form, and merged by date.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "stats/history.h"

namespace qz {
namespace {

// Labels "P1" to "P28" with a few that need quoting or are no ASCII.
std::array<std::string, kTransferProtocolCount> Labels() {
  // Each odd label exercises one rule that HandHeader spells out: a comma forces quotes, inner
  // quotes are doubled, a trailing blank also forces quotes, and byte 0x81 comes out as the UTF-8
  // pair C3 BC without quotes.
  std::array<std::string, kTransferProtocolCount> labels;
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = "P" + std::to_string(i + 1);
  labels[1] = "Z,MODEM";
  labels[2] = "say \"hi\"";
  labels[3] = "SEAlink ";
  labels[4] = "\x81";  // code page 437 u with diaeresis
  return labels;
}

// The header as the format spells it out for Labels().
std::string HandHeader() {
  std::string header =
      "date,hour_00,hour_01,hour_02,hour_03,hour_04,hour_05,hour_06,hour_07,hour_08,hour_09,hour_10,hour_11,"
      "hour_12,hour_13,hour_14,hour_15,hour_16,hour_17,hour_18,hour_19,hour_20,hour_21,hour_22,hour_23,"
      "speed_16800,speed_14400,speed_12000,speed_9600,speed_7200,speed_4800,speed_2400,speed_1200,speed_600,"
      "speed_300,sent_P1,received_P1,\"sent_Z,MODEM\",\"received_Z,MODEM\",\"sent_say \"\"hi\"\"\","
      "\"received_say \"\"hi\"\"\",\"sent_SEAlink \",\"received_SEAlink \",sent_\xC3\xBC,received_\xC3\xBC";
  // The literal spells out the first five protocols, among them the ones with odd labels; the loop
  // adds 6 to 28. That makes 1 date, 24 hours, 10 speeds and 28 pairs, 91 fields in all.
  for (int p = 6; p <= 28; ++p) header += ",sent_P" + std::to_string(p) + ",received_P" + std::to_string(p);
  return header + "\r\n";
}

// A line of the date and 90 counters, all "0" but those given by field
// number (1 is hour 0, 25 speed 16800, 35 protocol 1 sent, 36 its received).
std::string HandLine(const std::string& date, const std::vector<std::pair<int, std::string>>& fields = {}) {
  // 90 is 24 hours, 10 speeds and 28 pairs. Field f sits at index f - 1 because the date, field 0,
  // is held apart, so field numbers must stay within 1 to 90.
  std::vector<std::string> counters(90, "0");
  for (const auto& [field, text] : fields) counters[static_cast<std::size_t>(field - 1)] = text;
  std::string line = date;
  for (const std::string& counter : counters) line += "," + counter;
  return line + "\r\n";
}

HistoryDay Day(std::int32_t year, std::int32_t month, std::int32_t day) {
  HistoryDay history;
  history.Date = {year, month, day};
  return history;
}

// A day with a value in each kind of counter, the limits among them.
HistoryDay BusyDay() {
  // These values must stay in step with kBusyLine. The first and last index of a group would show
  // a shifted column: CallsByHour[23] is field 24, ConnectsBySpeed[9] is 25 + 9 = 34 and
  // Transfers[27].Received is 36 + 2 * 27 = 90.
  HistoryDay day = Day(2026, 12, 31);
  day.CallsByHour[0] = 7;
  day.CallsByHour[23] = 32767;
  day.ConnectsBySpeed[0] = 12;
  day.ConnectsBySpeed[9] = -32768;
  day.Transfers[0].Sent = 105;
  day.Transfers[0].Received = -1;
  day.Transfers[27].Received = 10;
  return day;
}

const std::string kBusyLine =
    HandLine("2026-12-31", {{1, "7"}, {24, "32767"}, {25, "12"}, {34, "-32768"}, {35, "105"}, {36, "-1"}, {90, "10"}});

TEST(HistoryText, HeaderNamesEveryColumnWithTheLabelsQuotedWhereNeeded) {
  const auto labels = Labels();
  EXPECT_EQ(HistoryHeader(labels), HandHeader());
}

TEST(HistoryText, LineHoldsTheDateAndEveryCounterInHeaderOrder) {
  EXPECT_EQ(HistoryLine(BusyDay()), kBusyLine);
  EXPECT_EQ(HistoryLine(Day(2027, 1, 1)), HandLine("2027-01-01"));
}

TEST(HistoryText, WholeTextIsHeaderThenDaysAndReadsBack) {
  const auto labels = Labels();
  const std::vector<HistoryDay> days = {BusyDay(), Day(2027, 1, 1), Day(2027, 1, 9)};
  const std::string text = HistoryText(days, labels);
  EXPECT_EQ(text, HandHeader() + kBusyLine + HandLine("2027-01-01") + HandLine("2027-01-09"));
  EXPECT_EQ(ParseHistory(text), days);
  // A header with no day lines is a valid history: it reads as an empty list, which differs from
  // the empty optional of a refused text.
  EXPECT_EQ(ParseHistory(HistoryText({}, labels)), std::vector<HistoryDay>{});
}

TEST(HistoryText, ReadsTheCountersOfAHandMadeText) {
  const std::optional<std::vector<HistoryDay>> days = ParseHistory(HandHeader() + kBusyLine);
  ASSERT_TRUE(days);
  ASSERT_EQ(days->size(), 1U);
  EXPECT_EQ((*days)[0], BusyDay());
}

// Another set of labels, as a sysop's renamed protocol leaves them: read,
// and a rewrite puts the labels it is given.
TEST(HistoryText, HeaderWithOtherLabelsIsRead) {
  std::string header = HandHeader();
  const std::string renamed = "\"sent_Z,MODEM\",\"received_Z,MODEM\"";
  // The new names keep only the prefixes: one label is empty and the other is a blank and an x, so
  // the two columns of a pair need not even agree.
  header.replace(header.find(renamed), renamed.size(), "sent_,\"received_ x\"");
  const std::string text = header + HandLine("2026-01-01");
  const auto labels = Labels();
  std::optional<std::vector<HistoryLineSpan>> kept = ScanHistory(text);
  ASSERT_TRUE(kept);
  // With no new days the kept line passes through, while the header is built afresh from labels,
  // so the renamed columns are gone.
  EXPECT_EQ(MergeHistory(*kept, {}, labels), HandHeader() + HandLine("2026-01-01"));
}

struct RefusedCase {
  const char* Name;
  std::string Text;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Changes the first match only. If from is absent, find gives npos and replace throws
  // std::out_of_range, so a case whose pattern no longer fits fails instead of testing an
  // unchanged text.
  text.replace(text.find(from), from.size(), to);
  return text;
}

std::string WithLfEnds(std::string text) {
  // Erasing the CR moves the LF to at, so the next search can go on from the same position without
  // skipping a line end.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

TEST(HistoryText, AnythingButTheWrittenFormIsRefused) {
  const std::string header = HandHeader();
  const std::string good = header + HandLine("2026-12-30") + HandLine("2026-12-31");
  const std::string day = HandLine("2026-12-31");
  // The counter cases change hour 0, as the first ",0," in day follows the date. Putting "," in
  // its place drops that counter and leaves 90 fields; a comma before the line end adds an empty
  // 92nd field.
  const RefusedCase cases[] = {
      {"empty", ""},
      {"header alone without its line end", header.substr(0, header.size() - 2)},
      {"LF line ends", WithLfEnds(good)},
      {"a CR alone", header + Replaced(day, "\r\n", "\r")},
      {"last line without its line end", good.substr(0, good.size() - 2)},
      {"bytes after the last line end", good + "x"},
      {"an empty line after the last", good + "\r\n"},
      {"hour column misnamed", Replaced(header, "hour_07", "hour_7")},
      {"speed column misnamed", Replaced(header, "speed_300", "speed_310")},
      {"sent prefix misnamed", Replaced(header, "sent_P1,", "send_P1,")},
      {"received prefix misnamed", Replaced(header, "received_P28", "recieved_P28")},
      {"pair in the wrong order", Replaced(header, "sent_P6,received_P6", "received_P6,sent_P6")},
      {"header of 90 fields", Replaced(header, ",sent_P28,received_P28", ",sent_P28")},
      {"header of 92 fields", Replaced(header, "received_P28", "received_P28,x")},
      {"header quote unclosed", Replaced(header, "received_P28", "\"received_P28")},
      {"header quote inside a field", Replaced(header, "received_P28", "received_\"P28")},
      {"header text after a quoted field", Replaced(header, "\"sent_Z,MODEM\"", "\"sent_Z,MODEM\"x")},
      {"edited counter", header + Replaced(day, ",0,", ",abc,")},
      {"blank in a counter", header + Replaced(day, ",0,", ", 0,")},
      {"empty counter", header + Replaced(day, ",0,", ",,")},
      {"leading zero", header + Replaced(day, ",0,", ",01,")},
      {"minus zero", header + Replaced(day, ",0,", ",-0,")},
      {"plus sign", header + Replaced(day, ",0,", ",+1,")},
      {"quoted counter", header + Replaced(day, ",0,", ",\"1\",")},
      {"counter above the range", header + Replaced(day, ",0,", ",32768,")},
      {"counter below the range", header + Replaced(day, ",0,", ",-32769,")},
      {"counter of many digits", header + Replaced(day, ",0,", ",1000000000000,")},
      {"line of 90 fields", header + Replaced(day, ",0,", ",")},
      {"line of 92 fields", header + Replaced(day, "\r\n", ",0\r\n")},
      {"trailing comma", header + Replaced(day, "\r\n", ",\r\n")},
      {"date of another form", header + Replaced(day, "2026-12-31", "31.12.2026")},
      {"date without leading zeros", header + Replaced(day, "2026-12-31", "2026-1-31")},
      {"no such date", header + Replaced(day, "2026-12-31", "2026-02-29")},
      {"dates out of order", header + HandLine("2026-12-31") + HandLine("2026-12-30")},
      {"the same date twice", header + HandLine("2026-12-31") + HandLine("2026-12-31")},
      {"no header", HandLine("2026-12-31")},
  };
  // The unchanged text must be readable first; otherwise a mistake in HandHeader or HandLine could
  // have the cases refused for the wrong reason.
  ASSERT_TRUE(ParseHistory(good));
  for (const RefusedCase& c : cases) {
    EXPECT_FALSE(ParseHistory(c.Text)) << c.Name;
    EXPECT_FALSE(ScanHistory(c.Text)) << c.Name;
  }
}

TEST(HistoryText, LimitsOfTheCountersAreRead) {
  // -32768 and 32767 are the last values inside the range; -32769 and 32768 are refused above. -1
  // and 10 show that a minus sign and a zero after another digit are accepted, unlike -0 and 01.
  const std::string text = HandHeader() + HandLine("2024-02-29", {{1, "-32768"}, {2, "32767"}, {3, "-1"}, {4, "10"}});
  std::optional<std::vector<HistoryDay>> days = ParseHistory(text);
  ASSERT_TRUE(days);
  ASSERT_EQ(days->size(), 1U);
  EXPECT_EQ((*days)[0].Date, (CalendarDate{2024, 2, 29}));
  EXPECT_EQ((*days)[0].CallsByHour[0], -32768);
  EXPECT_EQ((*days)[0].CallsByHour[1], 32767);
  EXPECT_EQ((*days)[0].CallsByHour[2], -1);
  EXPECT_EQ((*days)[0].CallsByHour[3], 10);
}

TEST(HistoryMerge, NewDaysReplaceTheLinesOfTheirDatesAndGoInByDate) {
  const auto labels = Labels();
  // The kept dates leave gaps, so the four new days cover each kind of place: before the first
  // line, on the date of a line, between two lines and after the last.
  const std::string old_text = HandHeader() + HandLine("2026-01-01", {{1, "1"}}) + HandLine("2026-01-03", {{1, "3"}}) +
                               HandLine("2026-01-05", {{1, "5"}});
  std::optional<std::vector<HistoryLineSpan>> kept = ScanHistory(old_text);
  ASSERT_TRUE(kept);
  HistoryDay before = Day(2025, 12, 31);
  HistoryDay replaced = Day(2026, 1, 3);
  // Hour 0 stays zero here while the old line has 3 there. The expected line has only field 2 set,
  // to 30, so the new day takes the place of the whole line and no counters are added together.
  replaced.CallsByHour[1] = 30;
  HistoryDay between = Day(2026, 1, 4);
  HistoryDay after = Day(2026, 1, 6);
  after.Transfers[27].Sent = 2;
  const std::vector<HistoryDay> days = {before, replaced, between, after};
  EXPECT_EQ(MergeHistory(*kept, days, labels),
            HandHeader() + HandLine("2025-12-31") + HandLine("2026-01-01", {{1, "1"}}) +
                HandLine("2026-01-03", {{2, "30"}}) + HandLine("2026-01-04") + HandLine("2026-01-05", {{1, "5"}}) +
                HandLine("2026-01-06", {{89, "2"}}));
  // The same days put in again change nothing.
  const std::string merged = MergeHistory(*kept, days, labels);
  std::optional<std::vector<HistoryLineSpan>> again = ScanHistory(merged);
  ASSERT_TRUE(again);
  EXPECT_EQ(MergeHistory(*again, days, labels), merged);
}

TEST(HistoryMerge, TableDaysWithoutADateGiveNoDay) {
  std::vector<DayRecord> records(3);
  ClearDayRecord(records[0], kBlankSlotMark);
  ClearDayRecord(records[1], kNoDataMark);
  ClearDayRecord(records[2], "12-31 23:00");
  records[2].CallsByHour[23] = 4;
  records[2].ConnectsBySpeed[3] = 2;
  records[2].Transfers[5].Received = 9;
  // The entries pair with the records by index. Only a missing date drops a record: the middle one
  // carries the no-data mark as its stamp but has a date, and so gives a day of zeros.
  const std::vector<std::optional<CalendarDate>> dates = {std::nullopt, CalendarDate{2026, 12, 30},
                                                          CalendarDate{2026, 12, 31}};
  HistoryDay last = Day(2026, 12, 31);
  last.CallsByHour[23] = 4;
  last.ConnectsBySpeed[3] = 2;
  last.Transfers[5].Received = 9;
  EXPECT_EQ(HistoryDaysOf(records, dates), (std::vector<HistoryDay>{Day(2026, 12, 30), last}));
}

}  // namespace
}  // namespace qz
