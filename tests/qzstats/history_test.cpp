// qzstats --history and the history in --check, end to end through the real
// binary: the totals of a small history written by hand (six days over two
// months, the ISO week across New Year, one protocol with files) by every
// period, as table, JSON and CSV, each expected byte derived by hand; the
// dates asked for; each kind of disagreement --check names; every error and
// its exit code; and the history reached as the statistics file is.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/host_fixture.h"
#include "support/hostile_host.h"
#include "support/posix_only.h"
#include "support/stats_file_bytes.h"

namespace qz::testing {
namespace {

namespace fs = std::filesystem;

// The 28 protocol names of the standard QZ.CNF, E0 ZMODEM.
const std::vector<std::string> kNames = {"ZMODEM", "E1",     "E2",     "E3",     "E4",     "E5",     "E6",
                                         "E7",     "E8",     "E9",     "EA",     "EB",     "EC",     "EE",
                                         "EF",     "EG",     "EH",     "EI",     "XMODEM", "WXMODM", "YMODEM",
                                         "YMDM-G", "BYMODM", "TELINK", "1kTLNK", "MEGLNK", "SEALNK", "MODEM7"};

// The history's header as a run writes it for the standard QZ.CNF.
std::string Header() {
  // The first name stands without a comma and each later one brings its own, so the header has 91
  // names: the date, 24 hours, 10 speeds and 2 for each of the 28 protocols. Line must give as
  // many fields, in the same order.
  std::string header = "date";
  // Hours below ten are padded, from hour_00 to hour_23.
  for (int h = 0; h < 24; ++h) header += (h < 10 ? ",hour_0" : ",hour_") + std::to_string(h);
  for (const char* speed : {"16800", "14400", "12000", "9600", "7200", "4800", "2400", "1200", "600", "300"}) {
    header += std::string(",speed_") + speed;
  }
  // Sent and received alternate protocol by protocol here, while the report's CSV puts all sent
  // columns before all received ones; compare CsvHeader.
  for (const std::string& name : kNames) header += ",sent_" + name + ",received_" + name;
  return header + "\r\n";
}

// Field numbers of a line's counters: hour h, speed s (1 is 16800),
// protocol p (1 to 28) sent and received.
int HourField(int h) { return 1 + h; }
// The speeds follow the 24 hours, so SpeedField(1) is 25 and SpeedField(10), for 300, is 34.
int SpeedField(int s) { return 24 + s; }
// Each protocol takes two neighbouring fields: ZMODEM, protocol 1, has 35 and 36, and protocol 28
// ends the line with 89 and 90.
int SentField(int p) { return 35 + 2 * (p - 1); }
int ReceivedField(int p) { return 36 + 2 * (p - 1); }

// A day's line: the date and 90 counters, "0" but those given.
std::string Line(const std::string& date, const std::map<int, int>& counters = {}) {
  std::string line = date;
  // Field 0 is the date, so counters begin at 1. A key outside 1 to 90 is not looked up and leaves
  // no trace in the line, so keys should come from the field functions above.
  for (int field = 1; field <= 90; ++field) {
    auto found = counters.find(field);
    line += "," + std::to_string(found == counters.end() ? 0 : found->second);
  }
  return line + "\r\n";
}

// Six days. 30 December: calls at 9 and twice at 14 (two at 14400, one at
// 2400), one file sent with ZMODEM. 31 December: calls at 14 and 20 (14400,
// 300). 1 January: a day without data. 3 January (a Sunday, still in
// 2026-W53): a call at 0 at 16800, two files received with ZMODEM. 4 January
// (Monday, 2027-W01): two calls at 9 and two at 23, all at 9600, ZMODEM 3
// sent and 1 received. 10 January: a call at 20 at 9600.
std::string SmallHistory() {
  // The dates must rise from line to line, as a history out of order is refused. By month the
  // calls are 3 + 2 = 5 for December and 0 + 1 + 4 + 1 = 6 for January. A change to a counter here
  // changes the expected bytes of the table, CSV and JSON tests below.
  return Header() +
         Line("2026-12-30",
              {{HourField(9), 1}, {HourField(14), 2}, {SpeedField(2), 2}, {SpeedField(7), 1}, {SentField(1), 1}}) +
         Line("2026-12-31", {{HourField(14), 1}, {HourField(20), 1}, {SpeedField(2), 1}, {SpeedField(10), 1}}) +
         Line("2027-01-01") + Line("2027-01-03", {{HourField(0), 1}, {SpeedField(1), 1}, {ReceivedField(1), 2}}) +
         Line("2027-01-04",
              {{HourField(9), 2}, {HourField(23), 2}, {SpeedField(4), 4}, {SentField(1), 3}, {ReceivedField(1), 1}}) +
         Line("2027-01-10", {{HourField(20), 1}, {SpeedField(4), 1}});
}

RunResult RunStats(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                   const std::string& cwd) {
  // ProgramCommand gives a list of words, so the arguments are put after its last one rather than
  // after a single program name.
  std::vector<std::string> command = ProgramCommand(QZ_STATS_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command, environment, cwd, true);
}

// GoogleTest builds a new fixture object for each test, so each gets its own host directory and
// may overwrite or remove files there without touching another test.
class HistoryTest : public ::testing::Test {
 protected:
  // Each test starts with a configuration and the six-day history. Tests that need another state
  // write over these files or remove them first, as the --check cases do.
  void SetUp() override {
    host_.Write("QZ.CNF", StandardConfig());
    host_.Write("QZLOGHIS.1", SmallHistory());
  }

  RunResult Run(const std::vector<std::string>& arguments) {
    // The environment and the working directory both point at the host directory, so a plain file
    // name in the arguments and the host's own files are found in the same place.
    return RunStats(arguments, {{"QZPATH", host_.Path()}}, host_.Path());
  }

  TempDir host_;
};

// In December hour 14 has 2 + 1 = 3 calls. In January hours 9 and 23 both have 2, and the earlier
// one is shown. The ten speeds have rows even when zero, but of the 28 protocols just ZMODEM, the
// one with files, has any.
const std::string kMonthTable =
    "Period                    2026-12    2027-01\n"
    "First day              2026-12-30 2027-01-01\n"
    "Last day               2026-12-31 2027-01-10\n"
    "Calls                           5          6\n"
    "Busiest hour                   14         09\n"
    "Calls in busiest hour           3          2\n"
    "Calls at 16800                  0          1\n"
    "Calls at 14400                  3          0\n"
    "Calls at 12000                  0          0\n"
    "Calls at 9600                   0          5\n"
    "Calls at 7200                   0          0\n"
    "Calls at 4800                   0          0\n"
    "Calls at 2400                   1          0\n"
    "Calls at 1200                   0          0\n"
    "Calls at 600                    0          0\n"
    "Calls at 300                    1          0\n"
    "ZMODEM sent                     1          3\n"
    "ZMODEM received                 0          3\n";

TEST_F(HistoryTest, TheTableByMonthIsTheDefault) {
  // Three ways to the same table: the file alone, the default period spelled out, and no file at
  // all, where the host's own history must be found.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--history", "QZLOGHIS.1"}, {"--history", "--by", "month", "QZLOGHIS.1"}, {"--history"}}) {
    SCOPED_TRACE(arguments.back());
    RunResult result = Run(arguments);
    EXPECT_EQ(result.Output, kMonthTable);
    EXPECT_EQ(result.Errors, "");
    EXPECT_EQ(result.ExitCode, 0);
  }
}

// 28 December 2026 to 3 January 2027 is week 53 of 2026; 4 January opens
// 2027's first week.
TEST_F(HistoryTest, TheTableByWeekTakesTheWeekAcrossNewYearWhole) {
  // The week takes in 30 and 31 December and 1 and 3 January, so its calls are 3 + 2 + 0 + 1 = 6.
  // The two files received on 3 January count here for 2026-W53, though the table by month has
  // them in 2027-01.
  RunResult result = Run({"--history", "--by", "week"});
  EXPECT_EQ(result.Output,
            "Period                   2026-W53   2027-W01\n"
            "First day              2026-12-30 2027-01-04\n"
            "Last day               2027-01-03 2027-01-10\n"
            "Calls                           6          5\n"
            "Busiest hour                   14         09\n"
            "Calls in busiest hour           3          2\n"
            "Calls at 16800                  1          0\n"
            "Calls at 14400                  3          0\n"
            "Calls at 12000                  0          0\n"
            "Calls at 9600                   0          5\n"
            "Calls at 7200                   0          0\n"
            "Calls at 4800                   0          0\n"
            "Calls at 2400                   1          0\n"
            "Calls at 1200                   0          0\n"
            "Calls at 600                    0          0\n"
            "Calls at 300                    1          0\n"
            "ZMODEM sent                     1          3\n"
            "ZMODEM received                 2          1\n");
  EXPECT_EQ(result.ExitCode, 0);
}

// Six days: a block of five, a blank line, a block of one. A day without a
// call has no busiest hour.
TEST_F(HistoryTest, TheTableByDayGoesOnInBlocksOfFive) {
  // A label of 22 characters and five columns of 11 make lines of 77. The second block keeps its
  // ZMODEM rows though both are zero there, so the protocols shown are chosen over all periods and
  // not block by block. On 31 December hours 14 and 20 tie at one call and 14 is shown.
  RunResult result = Run({"--history", "--by", "day"});
  EXPECT_EQ(result.Output,
            "Period                 2026-12-30 2026-12-31 2027-01-01 2027-01-03 2027-01-04\n"
            "First day              2026-12-30 2026-12-31 2027-01-01 2027-01-03 2027-01-04\n"
            "Last day               2026-12-30 2026-12-31 2027-01-01 2027-01-03 2027-01-04\n"
            "Calls                           3          2          0          1          4\n"
            "Busiest hour                   14         14          -         00         09\n"
            "Calls in busiest hour           2          1          -          1          2\n"
            "Calls at 16800                  0          0          0          1          0\n"
            "Calls at 14400                  2          1          0          0          0\n"
            "Calls at 12000                  0          0          0          0          0\n"
            "Calls at 9600                   0          0          0          0          4\n"
            "Calls at 7200                   0          0          0          0          0\n"
            "Calls at 4800                   0          0          0          0          0\n"
            "Calls at 2400                   1          0          0          0          0\n"
            "Calls at 1200                   0          0          0          0          0\n"
            "Calls at 600                    0          0          0          0          0\n"
            "Calls at 300                    0          1          0          0          0\n"
            "ZMODEM sent                     1          0          0          0          3\n"
            "ZMODEM received                 0          0          0          2          1\n"
            "\n"
            "Period                 2027-01-10\n"
            "First day              2027-01-10\n"
            "Last day               2027-01-10\n"
            "Calls                           1\n"
            "Busiest hour                   20\n"
            "Calls in busiest hour           1\n"
            "Calls at 16800                  0\n"
            "Calls at 14400                  0\n"
            "Calls at 12000                  0\n"
            "Calls at 9600                   1\n"
            "Calls at 7200                   0\n"
            "Calls at 4800                   0\n"
            "Calls at 2400                   0\n"
            "Calls at 1200                   0\n"
            "Calls at 600                    0\n"
            "Calls at 300                    0\n"
            "ZMODEM sent                     0\n"
            "ZMODEM received                 0\n");
  EXPECT_EQ(result.ExitCode, 0);
}

// `count` fields of ",0".
std::string Zeros(int count) {
  // Each field brings its comma in front, so the result goes straight after a value and a caller
  // adds no comma between them.
  std::string text;
  for (int i = 0; i < count; ++i) text += ",0";
  return text;
}

std::string CsvHeader() {
  // Six columns about the period, ten speeds, then 28 sent and 28 received make 72. The hours of
  // the history have no columns of their own, just the busiest one and its calls.
  std::string header = "period,first,last,calls,busiest_hour,busiest_hour_calls";
  for (const char* speed : {"16800", "14400", "12000", "9600", "7200", "4800", "2400", "1200", "600", "300"}) {
    header += std::string(",calls_") + speed;
  }
  for (const std::string& name : kNames) header += ",sent_" + name;
  for (const std::string& name : kNames) header += ",received_" + name;
  return header + "\r\n";
}

TEST_F(HistoryTest, CsvByYearHasAHeaderAndOneRowPerYear) {
  // In the row for 2026, 5,14,3 are the calls, the busiest hour and its calls; the next ten values
  // are the speeds, with 3 at 14400 and 1 each at 2400 and 300; the last 1 is ZMODEM sent.
  // Zeros(27) fills the other sent columns and Zeros(28) all received ones. The busiest hour of
  // 2027 is a plain 9 here, where the table pads it to 09.
  RunResult result = Run({"--history", "--by", "year", "--csv"});
  EXPECT_EQ(result.Output, CsvHeader() + "2026,2026-12-30,2026-12-31,5,14,3,0,3,0,0,0,0,1,0,0,1,1" + Zeros(27) +
                               Zeros(28) +
                               "\r\n"
                               "2027,2027-01-01,2027-01-10,6,9,2,1,0,0,5,0,0,0,0,0,0,3" +
                               Zeros(27) + ",3" + Zeros(27) + "\r\n");
  EXPECT_EQ(result.ExitCode, 0);
}

// A JSON object of the 28 names with these counts, 0 for the others.
std::string NameCounts(int zmodem) {
  std::string text = "{";
  for (const std::string& name : kNames) {
    // A size over 1 means that a name already follows the opening brace, so a comma is due before
    // the next. Just the ZMODEM count varies, as no other protocol has files in the small history.
    text += (text.size() > 1 ? ",\"" : "\"") + name + "\":" + std::to_string(name == "ZMODEM" ? zmodem : 0);
  }
  return text + "}";
}

TEST_F(HistoryTest, JsonByMonthHoldsEverySpeedAndProtocol) {
  // FILE is named because the object repeats it under "file". Unlike the table, JSON keeps the
  // protocols without files, with a count of 0, so a reader finds the same keys in each period.
  RunResult result = Run({"--history", "--json", "QZLOGHIS.1"});
  EXPECT_EQ(result.Output,
            "{\"file\":\"QZLOGHIS.1\",\"by\":\"month\",\"periods\":["
            "{\"period\":\"2026-12\",\"first\":\"2026-12-30\",\"last\":\"2026-12-31\",\"calls\":5,"
            "\"busiest_hour\":{\"hour\":14,\"calls\":3},\"calls_by_speed\":{\"16800\":0,\"14400\":3,\"12000\":0,"
            "\"9600\":0,\"7200\":0,\"4800\":0,\"2400\":1,\"1200\":0,\"600\":0,\"300\":1},\"files_sent\":" +
                NameCounts(1) + ",\"files_received\":" + NameCounts(0) +
                "},"
                "{\"period\":\"2027-01\",\"first\":\"2027-01-01\",\"last\":\"2027-01-10\",\"calls\":6,"
                "\"busiest_hour\":{\"hour\":9,\"calls\":2},\"calls_by_speed\":{\"16800\":1,\"14400\":0,\"12000\":0,"
                "\"9600\":5,\"7200\":0,\"4800\":0,\"2400\":0,\"1200\":0,\"600\":0,\"300\":0},\"files_sent\":" +
                NameCounts(3) + ",\"files_received\":" + NameCounts(3) + "}]}\n");
  EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(HistoryTest, JsonGivesNoBusiestHourForAPeriodWithoutCalls) {
  // From and to are the same day, which leaves 1 January, a day held in the history with all its
  // counters zero.
  RunResult result =
      Run({"--history", "--by", "day", "--json", "--from", "2027-01-01", "--to", "2027-01-01", "QZLOGHIS.1"});
  // rfind with position 0 can match at the very start alone, so this tests a prefix; the counts
  // after busiest_hour are not compared. The null keeps a day without calls apart from one whose
  // busiest hour is 0.
  EXPECT_EQ(result.Output.rfind("{\"file\":\"QZLOGHIS.1\",\"by\":\"day\",\"periods\":[{\"period\":\"2027-01-01\","
                                "\"first\":\"2027-01-01\",\"last\":\"2027-01-01\",\"calls\":0,\"busiest_hour\":null,",
                                0),
            0u)
      << result.Output;
}

// From and to are days included; a period cut by them starts and ends on
// the first and last day held within.
TEST_F(HistoryTest, FromAndToKeepTheDaysBetweenThem) {
  // The cut removes 30 and 31 December from week 53. What is left is one call at hour 0 at 16800
  // and two files received, so the busiest hour moves from 14 to 0. The second week loses 10
  // January and keeps 4 calls, with hour 9 again shown before hour 23, which has as many.
  RunResult result = Run({"--history", "--by", "week", "--csv", "--from", "2027-01-01", "--to", "2027-01-04"});
  EXPECT_EQ(result.Output, CsvHeader() + "2026-W53,2027-01-01,2027-01-03,1,0,1,1" + Zeros(9) + Zeros(28) + ",2" +
                               Zeros(27) +
                               "\r\n"
                               "2027-W01,2027-01-04,2027-01-04,4,9,2,0,0,0,4,0,0,0,0,0,0,3" +
                               Zeros(27) + ",1" + Zeros(27) + "\r\n");
  EXPECT_EQ(result.ExitCode, 0);

  // With --from alone the end stays open: January now starts on the 4th but still runs to the
  // 10th, the last day held.
  RunResult month = Run({"--history", "--from", "2027-01-04"});
  EXPECT_NE(month.Output.find("\nFirst day              2027-01-04\nLast day               2027-01-10\n"),
            std::string::npos)
      << month.Output;
}

TEST_F(HistoryTest, NoDayInTheDatesAskedFor) {
  // 11 January is the day after the last one held. An empty choice is a valid answer, hence exit 0
  // and no error line.
  const std::vector<std::string> after = {"--history", "--from", "2027-01-11", "QZLOGHIS.1"};
  RunResult table = Run(after);
  EXPECT_EQ(table.Output, "The history holds no day to show.\n");
  EXPECT_EQ(table.ExitCode, 0);

  // The option comes after FILE here, so this also needs options to be accepted in that place.
  std::vector<std::string> json = after;
  json.push_back("--json");
  EXPECT_EQ(Run(json).Output, "{\"file\":\"QZLOGHIS.1\",\"by\":\"month\",\"periods\":[]}\n");

  // A header alone is a valid history, while a file of no bytes is refused in the test of
  // unreadable histories. CSV then prints its header and nothing else, not the sentence the table
  // gives.
  host_.Write("EMPTY", Header());  // a history of no day yet
  EXPECT_EQ(Run({"--history", "--csv", "EMPTY"}).Output, CsvHeader());
}

TEST_F(HistoryTest, BadDatesAndPeriodsAreUsageErrors) {
  // The dates cover a month past 12, 29 February in a year that is not a leap year, and a month
  // and day without their leading zeros. The others are a reversed range, an unknown period,
  // options that need --history, and two modes that exclude each other.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--history", "--from", "2027-13-01"}, "qzstats: --from: not a date as YYYY-MM-DD: 2027-13-01\n"},
      {{"--history", "--to", "2027-02-29"}, "qzstats: --to: not a date as YYYY-MM-DD: 2027-02-29\n"},
      {{"--history", "--from", "2027-1-1"}, "qzstats: --from: not a date as YYYY-MM-DD: 2027-1-1\n"},
      {{"--history", "--from", "2027-01-05", "--to", "2027-01-04"},
       "qzstats: --from: 2027-01-05 lies after --to 2027-01-04\n"},
      {{"--history", "--by", "fortnight"}, "qzstats: --by: fortnight not in {day,week,month,year}\n"},
      {{"--by", "week"}, "qzstats: --by requires --history\n"},
      {{"--from", "2027-01-01"}, "qzstats: --from requires --history\n"},
      {{"--history", "--check"}, "qzstats: --check excludes --history\n"},
  };
  for (const auto& [arguments, first_line] : cases) {
    SCOPED_TRACE(first_line);
    RunResult result = Run(arguments);
    EXPECT_EQ(result.Output, "");
    // The first line is taken with its line end. Were there no line end, find would give npos,
    // npos + 1 wraps to 0 and the empty text would fail the comparison.
    EXPECT_EQ(result.Errors.substr(0, result.Errors.find('\n') + 1), first_line);
    EXPECT_NE(result.Errors.find("Usage: qzstats [OPTIONS] [FILE]"), std::string::npos) << result.Errors;
    // Usage errors exit with 2, which tells them apart from the 1 given for a history that cannot
    // be read.
    EXPECT_EQ(result.ExitCode, 2);
  }
  // The counterpart of the refused 2027-02-29. The history has no day in 2024, so this also shows
  // that a valid range without days exits with 0, and that from may equal to.
  EXPECT_EQ(Run({"--history", "--from", "2024-02-29", "--to", "2024-02-29"}).ExitCode, 0);  // a leap day, one day
}

// A history that cannot be read: one line naming it, exit 1, nothing on
// standard output.
TEST_F(HistoryTest, AHistoryThatCannotBeReadGivesOneLineAndExitOne) {
  host_.MakeDir("DIRECTORY");
  // Windows has no FIFO; a directory there gives the same line.
  if (kPosixSystem) {
    // An ordinary open of a FIFO for reading waits until a writer comes, and none does here. The
    // program must therefore find out the file's type without such a wait, or this run would not
    // end.
    ASSERT_EQ(mkfifo(host_.PathOf("FIFO").c_str(), 0644), 0);
  } else {
    host_.MakeDir("FIFO");
  }
  host_.Write("EMPTY", "");
  // Cutting two characters takes away just the CR and LF of the last line; all its fields are
  // still there.
  host_.Write("NO_LINE_END", SmallHistory().substr(0, SmallHistory().size() - 2));
  // The date fills positions 0 to 9 and a comma position 10, so position 11 is the first counter.
  // Its "0" becomes "00": the same value, but not the form a run writes.
  host_.Write("LEADING_ZERO", Header() + Line("2027-01-01").replace(11, 1, "00"));
  // Both lines are well formed on their own; the fault is the order of their dates.
  host_.Write("OUT_OF_ORDER", Header() + Line("2027-01-02") + Line("2027-01-01"));
  // A statistics file given by mistake where a history is expected must be refused like any other
  // foreign content.
  host_.Write("STATISTICS", StatsImageBytes().Bytes());
  const std::string unreadable = ": not a history as qzlogans writes it\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MISSING", "qzstats: MISSING: no such file\n"},        {"DIRECTORY", "qzstats: DIRECTORY: not a regular file\n"},
      {"FIFO", "qzstats: FIFO: not a regular file\n"},        {"EMPTY", "qzstats: EMPTY" + unreadable},
      {"NO_LINE_END", "qzstats: NO_LINE_END" + unreadable},   {"LEADING_ZERO", "qzstats: LEADING_ZERO" + unreadable},
      {"OUT_OF_ORDER", "qzstats: OUT_OF_ORDER" + unreadable}, {"STATISTICS", "qzstats: STATISTICS" + unreadable},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    RunResult result = Run({"--history", file});
    // The whole of standard error is compared, so a second line or a usage text after the message
    // would fail.
    EXPECT_EQ(result.Errors, message);
    EXPECT_EQ(result.Output, "");
    EXPECT_EQ(result.ExitCode, 1);
  }
}

// Without FILE the history is QZLOGHIS and the node id in the data
// directory, reached as qzlogans reaches it: a link of another user's on the
// way is not followed.
TEST_F(HistoryTest, WithoutFileTheHostsHistoryIsFoundAsTheStatisticsFileIs) {
  QZ_SKIP_ON_WINDOWS("needs symbolic links followed by whose they are");
  // With these settings the history looked for is DATA\QZLOGHIS.7. The QZLOGHIS.1 from SetUp is
  // still in the host directory and must not be taken in its place.
  host_.Write("QZ.CNF", StandardConfig({{"LR", "DATA"}, {"LN", "7"}}));
  RunResult missing = Run({"--history"});
  // A file that was not found is named in its DOS form with a backslash; once it is found, the
  // message further down names the real path, ./data/qzloghis.7.
  EXPECT_EQ(missing.Errors, "qzstats: DATA\\QZLOGHIS.7: no such file\n");
  EXPECT_EQ(missing.ExitCode, 1);

  host_.Write("data/qzloghis.7", SmallHistory());  // found case-blind
  EXPECT_EQ(Run({"--history"}).Output, kMonthTable);

  host_.Write("REAL", SmallHistory());
  fs::remove(host_.PathOf("data/qzloghis.7"));
  // A relative target is resolved from the directory of the link, so ../REAL leads from data back
  // to the host directory. The link belongs to the user running the test and is followed.
  fs::create_symlink("../REAL", host_.PathOf("data/qzloghis.7"));
  EXPECT_EQ(Run({"--history"}).Output, kMonthTable);
  if (geteuid() == 0) {  // only root can give a link to another user
    // lchown changes the owner of the link itself; chown would follow it and change REAL, leaving
    // the link as acceptable as before.
    ASSERT_EQ(lchown(host_.PathOf("data/qzloghis.7").c_str(), kNobody, kNobody), 0);
    RunResult refused = Run({"--history"});
    EXPECT_EQ(refused.Errors,
              "qzstats: ./data/qzloghis.7: not reached: a symbolic link on the way is another user's or leads "
              "nowhere\n");
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(Run({"--history", "data/qzloghis.7"}).Output, kMonthTable);  // named, the sysop's own choice
  }
}

TEST_F(HistoryTest, AsAUserWhoMayOnlyReadAndNotThat) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to run as an unprivileged user";
  TempDir tools;
  const std::string binary = tools.PathOf("qzstats");
  // The program is copied into a directory opened up below, because the unprivileged user may have
  // no way into the build directory.
  fs::copy_file(QZ_STATS_BINARY, binary);
  ASSERT_EQ(chmod(tools.Path().c_str(), 0755), 0);
  // Others need search permission on the directory to reach the files in it. They get no write
  // permission, so the run must do without creating anything beside the history.
  ASSERT_EQ(chmod(host_.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(host_.PathOf("QZLOGHIS.1").c_str(), 0444), 0);
  host_.Write("SECRET", SmallHistory());
  // With 0600 the file is closed to all but its owner and root, so nobody finds it but may not
  // open it.
  ASSERT_EQ(chmod(host_.PathOf("SECRET").c_str(), 0600), 0);
  // An empty name stands for no FILE argument, which makes the program look up the host's history
  // by itself.
  auto as_nobody = [&](const std::string& file) {
    std::vector<std::string> command = {"--history"};
    if (!file.empty()) command.push_back(file);
    std::vector<std::string> full = ProgramCommand(binary);
    full.insert(full.end(), command.begin(), command.end());
    return RunCommand(AsNobody(full), {{"QZPATH", host_.Path()}}, host_.Path(), true);
  };
  // Mode 0444 is enough: a program that asked to open the history for writing as well would fail
  // here.
  EXPECT_EQ(as_nobody("").Output, kMonthTable);
  RunResult secret = as_nobody("SECRET");
  EXPECT_EQ(secret.Errors, "qzstats: SECRET: cannot be read: Permission denied\n");
  EXPECT_EQ(secret.ExitCode, 1);
}

// --check and the history. The statistics file: slot 22 "12-05 21:07" with
// calls at 9 and twice at 21 (two at 14400, one at 2400), ZMODEM 3 sent and
// 1 received, XMODEM (protocol 19) 2 received; slot 23 a day without log
// lines; slot 24 " 1-05  9:05" with a call at 9 at 300 and one file sent
// with YMODEM (protocol 21).
StatsImageBytes Table() {
  // The stamps hold month, day and time but no year, so --check has to work out the years from
  // elsewhere. Speeds and protocols are numbered from 1, as in SpeedField and SentField.
  StatsImageBytes image;
  image.Stamp(22, "12-05 21:07").Hour(22, 9, 1).Hour(22, 21, 2).Speed(22, 2, 2).Speed(22, 7, 1);
  image.Sent(22, 1, 3).Received(22, 1, 1).Received(22, 19, 2);
  // This stamp has no date at all, yet the expected lines call the slot 2026-12-06, the day after
  // slot 22.
  image.Stamp(23, "   ??      ");
  image.Stamp(24, " 1-05  9:05").Hour(24, 9, 1).Speed(24, 10, 1).Sent(24, 21, 1);
  return image;
}

// The counters of Table's slot 22 in the form Line takes. The two must be changed together, or the
// cases meant to agree will report a difference.
std::map<int, int> Slot22() {
  return {{HourField(9), 1}, {HourField(21), 2},    {SpeedField(2), 2},    {SpeedField(7), 1},
          {SentField(1), 3}, {ReceivedField(1), 1}, {ReceivedField(19), 2}};
}

std::map<int, int> Slot24() { return {{HourField(9), 1}, {SpeedField(10), 1}, {SentField(21), 1}}; }

// The map is taken by value, so the caller's counters stay as they were and calls can be nested. A
// field already there is replaced and a new one added; for Line a value of 0 is the same as a
// field not given.
std::map<int, int> With(std::map<int, int> counters, int field, int value) {
  counters[field] = value;
  return counters;
}

// The table's three days as the history holds them, the years given.
std::string Agreeing(int year, const std::map<int, int>& december_5 = Slot22(),
                     const std::map<int, int>& january_5 = Slot24()) {
  // The year given is that of January, and both December days fall in the year before:
  // Agreeing(2027) holds 2026-12-05, 2026-12-06 and 2027-01-05.
  const std::string before = std::to_string(year - 1);
  return Header() + Line(before + "-12-05", december_5) + Line(before + "-12-06") +
         Line(std::to_string(year) + "-01-05", january_5);
}

struct CheckCase {
  // Shown by SCOPED_TRACE when a case fails.
  std::string Name;
  std::string History;  // empty: no history
  std::string Lines;    // what --check prints; empty: sound, exit 0
};

std::vector<CheckCase> CheckCases() {
  // The fragment opens a bracket that each case using it must close after naming the counter.
  const std::string differs = " differs from its line in QZLOGHIS.1 (";
  // Counters are compared in the order of the line: hours, speeds from 16800 down, then protocols.
  // In speed_differs the call moves from 300 to 600, and 600 comes first, so "calls at 600: 0 in
  // the table, 1 in the history" is reported and 300 is not. In only_the_first_difference_is_named
  // hour 03 comes before ZMODEM sent. A missing day counts as a fault just when the history has
  // days on both sides of it. Having no history is sound here, though --history exits with 1 for a
  // missing file.
  return {
      {"agrees", Agreeing(2027), ""},
      {"no_history", "", ""},
      {"agrees_amid_more_days",
       Header() + Line("2026-11-30", {{HourField(1), 5}}) + Line("2026-12-05", Slot22()) + Line("2026-12-06") +
           Line("2027-01-05", Slot24()) + Line("2027-01-06", {{HourField(2), 1}}),
       ""},
      // Written in 2026, or with the clock a year back: the history's dates stand.
      {"agrees_a_year_earlier", Agreeing(2026), ""},
      {"hour_differs", Agreeing(2027, With(Slot22(), HourField(21), 1)),
       "slot 22: 2026-12-05" + differs + "calls in hour 21: 2 in the table, 1 in the history)\n"},
      {"speed_differs", Agreeing(2027, Slot22(), With(With(Slot24(), SpeedField(10), 0), SpeedField(9), 1)),
       "slot 24: 2027-01-05" + differs + "calls at 600: 0 in the table, 1 in the history)\n"},
      {"protocol_differs", Agreeing(2027, With(Slot22(), ReceivedField(19), 3)),
       "slot 22: 2026-12-05" + differs + "files received with XMODEM: 2 in the table, 3 in the history)\n"},
      {"only_the_first_difference_is_named", Agreeing(2027, With(With(Slot22(), SentField(1), 0), HourField(3), 1)),
       "slot 22: 2026-12-05" + differs + "calls in hour 03: 0 in the table, 1 in the history)\n"},
      {"differs_a_year_earlier", Agreeing(2026, Slot22(), With(Slot24(), SentField(21), 2)),
       "slot 24: 2026-01-05" + differs + "files sent with YMODEM: 1 in the table, 2 in the history)\n"},
      {"day_without_data_differs",
       Header() + Line("2026-12-05", Slot22()) + Line("2026-12-06", {{HourField(0), 1}}) + Line("2027-01-05", Slot24()),
       "slot 23: 2026-12-06" + differs + "calls in hour 00: 0 in the table, 1 in the history)\n"},
      {"missing_between", Header() + Line("2026-12-05", Slot22()) + Line("2027-01-05", Slot24()),
       "slot 23: 2026-12-06 is missing from QZLOGHIS.1, which holds days before and after it\n"},
      {"every_day_differs",
       Header() + Line("2026-12-04") + Line("2026-12-05") + Line("2027-01-05") + Line("2027-01-06"),
       "slot 22: 2026-12-05" + differs +
           "calls in hour 09: 1 in the table, 0 in the history)\n"
           "slot 23: 2026-12-06 is missing from QZLOGHIS.1, which holds days before and after it\n"
           "slot 24: 2027-01-05" +
           differs + "calls in hour 09: 1 in the table, 0 in the history)\n"},
      // Days before the history's first or after its last are no fault.
      {"history_starts_later", Header() + Line("2026-12-06") + Line("2027-01-05", Slot24()), ""},
      {"history_ends_earlier", Header() + Line("2026-12-05", Slot22()) + Line("2026-12-06"), ""},
      {"unreadable", Header() + "2026-12-05,1\r\n",
       "history QZLOGHIS.1: not a history as qzlogans writes it (runs leave it as it is and exit 1)\n"},
  };
}

TEST_F(HistoryTest, CheckNamesEachDayTheHistoryDisagreesOn) {
  host_.Write("QZLOGDTA.1", Table().Bytes());
  for (const CheckCase& check : CheckCases()) {
    SCOPED_TRACE(check.Name);
    // The first round must remove the history from SetUp and later ones that of the case before,
    // or no_history would find a file. Removing a file that is not there is no error for
    // fs::remove.
    fs::remove(host_.PathOf("QZLOGHIS.1"));
    if (!check.History.empty()) host_.Write("QZLOGHIS.1", check.History);
    RunResult result = Run({"--check", "QZLOGDTA.1"});
    EXPECT_EQ(result.Output, check.Lines);
    // Without --json or --csv the faults are the report itself and go to standard output, so
    // standard error stays empty even when the exit code is 1.
    EXPECT_EQ(result.Errors, "");
    EXPECT_EQ(result.ExitCode, check.Lines.empty() ? 0 : 1);
  }
}

// The statistics file's own faults come first; beside JSON or CSV all the
// lines go to standard error.
TEST_F(HistoryTest, CheckGivesTheFilesFaultsThenTheHistorys) {
  // Table leaves slot 5 alone, so the wrong length adds a fault of the file itself and does not
  // disturb the three days compared with the history.
  host_.Write("QZLOGDTA.1", Table().LengthByte(5, 12).Bytes());
  host_.Write("QZLOGHIS.1", Header() + Line("2026-12-05", Slot22()) + Line("2027-01-05", Slot24()));
  const std::string lines =
      "slot 5: stamp length 12 is over 11\n"
      "slot 23: 2026-12-06 is missing from QZLOGHIS.1, which holds days before and after it\n";
  RunResult table = Run({"--check", "QZLOGDTA.1"});
  EXPECT_EQ(table.Output, lines);
  EXPECT_EQ(table.ExitCode, 1);
  RunResult json = Run({"--check", "--json", "QZLOGDTA.1"});
  // The JSON must be the same bytes as without --check, so a program reading standard output is
  // not disturbed by the faults.
  EXPECT_EQ(json.Output, Run({"--json", "QZLOGDTA.1"}).Output);
  EXPECT_EQ(json.Errors, lines);
  EXPECT_EQ(json.ExitCode, 1);
}

// The history checked is the one beside the statistics file named, or
// without FILE the host's; a file not named QZLOGDTA.* has none beside it.
TEST_F(HistoryTest, CheckFindsTheHistoryBesideTheStatisticsFile) {
  QZ_SKIP_ON_WINDOWS("needs the host's paths in their POSIX form (./DATA/...)");
  const std::string missing = "2026-12-06 is missing from ";
  // The history without 6 December serves as a marker: the line about slot 23 appears when this
  // history was read, and the path in it tells which copy that was.
  const std::string gap = Header() + Line("2026-12-05", Slot22()) + Line("2027-01-05", Slot24());
  host_.Write("copy/qzlogdta.1", Table().Bytes());
  // The history beside the named file is looked for in the same lower case. The one from SetUp in
  // the host directory must play no part.
  host_.Write("copy/qzloghis.1", gap);
  RunResult named = Run({"--check", "copy/qzlogdta.1"});
  EXPECT_EQ(named.Output, "slot 23: " + missing + "copy/qzloghis.1, which holds days before and after it\n");
  EXPECT_EQ(named.ExitCode, 1);

  host_.Write("DAYS", Table().Bytes());
  host_.Write("QZLOGHIS.1", gap);
  // The history with the gap now lies in the same directory as DAYS, so exit 0 shows that it was
  // not consulted.
  EXPECT_EQ(Run({"--check", "DAYS"}).ExitCode, 0);

  host_.Write("QZ.CNF", StandardConfig({{"LR", "DATA"}}));
  host_.Write("DATA/QZLOGDTA.1", Table().Bytes());
  host_.Write("DATA/QZLOGHIS.1", gap);
  RunResult host = Run({"--check"});
  EXPECT_EQ(host.Output, "slot 23: " + missing + "./DATA/QZLOGHIS.1, which holds days before and after it\n");
  EXPECT_EQ(host.ExitCode, 1);

  // The directory is made under another name and renamed after the file is gone, since a directory
  // cannot take the place of an existing file. A history that is there but no regular file counts
  // as a fault, unlike one that is missing.
  host_.MakeDir("DATA/QZLOGHIS.1.d");
  fs::remove(host_.PathOf("DATA/QZLOGHIS.1"));
  fs::rename(host_.PathOf("DATA/QZLOGHIS.1.d"), host_.PathOf("DATA/QZLOGHIS.1"));
  RunResult directory = Run({"--check"});
  EXPECT_EQ(directory.Output, "history ./DATA/QZLOGHIS.1: not a regular file (runs leave it as it is and exit 1)\n");
  EXPECT_EQ(directory.ExitCode, 1);
}

// The history is only ever read, by --history and by --check alike.
TEST_F(HistoryTest, NothingIsEverWritten) {
  host_.Write("QZLOGDTA.1", Table().Bytes());
  // Maps each path to its content and time of last change. A new or removed file changes the keys,
  // an edit changes the content, and a file written again with the same bytes still shows by its
  // time.
  auto snapshot = [this] {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(host_.Path())) {
      // Read takes names relative to the host directory, while the iterator gives full paths.
      files[entry.path().string()] = {host_.Read(fs::relative(entry.path(), host_.Path()).string()),
                                      entry.last_write_time()};
    }
    return files;
  };
  const auto before = snapshot();
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--history"},
                                             {"--history", "--by", "week", "--json"},
                                             {"--history", "--csv", "QZLOGHIS.1"},
                                             {"--check"},
                                             {"--check", "QZLOGDTA.1"}}) {
    // Output and exit code are not looked at; what counts is that the run, whatever it reports,
    // leaves the directory as it was.
    Run(arguments);
  }
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace qz::testing
