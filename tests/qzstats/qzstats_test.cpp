// qzstats end to end, through the real binary: the table, the JSON and the
// CSV of a small statistics file, each expected byte derived by hand from the
// file's layout; every check of --check on its own; every error and its exit
// code; and that nothing is ever written.
#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/host_fixture.h"
#include "support/hostile_host.h"
#include "support/pinned_date.h"
#include "support/posix_only.h"
#include "support/stats_file_bytes.h"

namespace qz::testing {
namespace {

namespace fs = std::filesystem;

RunResult RunStats(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                   const std::string& cwd) {
  std::vector<std::string> command = ProgramCommand(QZ_STATS_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command, environment, cwd, true);
}

// The dates of the kept days follow from the run's date, pinned.
constexpr const char* kToday = "2025-01-10";

// The small file: three days in the last four slots. Slot 22, 5 December:
// calls at 9 and twice at 21 (two at 14400, one at 2400), ZMODEM (E0) 3 sent
// and 1 received, XMODEM 2 received. Slot 23: a day without log lines.
// Slot 24, 5 January: one call at 9 at 300, one file sent with YMODEM.
StatsImageBytes SmallFile() {
  StatsImageBytes image;
  image.Stamp(22, "12-05 21:07").Hour(22, 9, 1).Hour(22, 21, 2).Speed(22, 2, 2).Speed(22, 7, 1);
  image.Sent(22, 1, 3).Received(22, 1, 1).Received(22, 19, 2);
  image.Stamp(23, "   ??      ");
  image.Stamp(24, " 1-05  9:05").Hour(24, 9, 1).Speed(24, 10, 1).Sent(24, 21, 1);
  return image;
}

class QzstatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.Write("QZ.CNF", StandardConfig());
    host_.Write("QZLOGDTA.1", SmallFile().Bytes());
  }

  // qzstats with FILE, QZPATH naming the host (so ZMODEM has its name).
  RunResult Run(const std::vector<std::string>& arguments) {
    return RunStats(arguments, {{"QZPATH", host_.Path()}}, host_.Path());
  }

  // The same on kToday.
  RunResult RunToday(const std::vector<std::string>& arguments) {
    return RunOnDate(kToday, QZ_STATS_BINARY, arguments, {{"QZPATH", host_.Path()}}, host_.Path(), true);
  }

  TempDir host_;
};

const std::string kNeverFilledRow = "\"   !!      \"       0  -                      0               0";

std::string SmallTable() {
  std::string table = "Slot Day Stamp           Calls  Busiest hour  Files sent  Files received\n";
  for (int slot = 1; slot <= 9; ++slot) table += "   " + std::to_string(slot) + " !!  " + kNeverFilledRow + "\n";
  for (int slot = 10; slot <= 21; ++slot) table += "  " + std::to_string(slot) + " !!  " + kNeverFilledRow + "\n";
  table +=
      "  22 05  \"12-05 21:07\"       3  21 (2)                 3               3\n"
      "  23 ??  \"   ??      \"       0  -                      0               0\n"
      "  24 05  \" 1-05  9:05\"       1  09 (1)                 1               0\n"
      "\n"
      "Speed     Calls\n"
      "16800         0\n"
      "14400         2\n"
      "12000         0\n"
      "9600          0\n"
      "7200          0\n"
      "4800          0\n"
      "2400          1\n"
      "1200          0\n"
      "600           0\n"
      "300           1\n"
      "Total         4\n"
      "\n"
      "Protocol          Sent  Received\n"
      "ZMODEM               3         1\n"
      "XMODEM               0         2\n"
      "YMODEM               1         0\n"
      "Total                4         3\n";
  return table;
}

// After the lines of earlier versions, on 10 January 2025: the dates (slot
// 22 is 5 December of the year before, as 5 January lies after it; slot 23,
// without log lines, the day after), and the 24 days' totals, of which the
// earliest of hours 9 and 21, two calls each, is the busiest.
std::string SmallTableDates() {
  std::string lines = "\nSlot Date\n";
  for (int slot = 1; slot <= 9; ++slot) lines += "   " + std::to_string(slot) + " -\n";
  for (int slot = 10; slot <= 21; ++slot) lines += "  " + std::to_string(slot) + " -\n";
  return lines +
         "  22 2024-12-05\n"
         "  23 2024-12-06\n"
         "  24 2025-01-05\n"
         "                         Calls  Busiest hour  Files sent  Files received\n"
         "Total                        4  09 (2)                 4               3\n";
}

// The lines of earlier versions stay as they were, whatever the date.
TEST_F(QzstatsTest, TableShowsEveryDayAndTheTotals) {
  RunResult result = Run({"QZLOGDTA.1"});
  EXPECT_EQ(result.Output.substr(0, SmallTable().size()), SmallTable());
  EXPECT_EQ(result.Errors, "");
  EXPECT_EQ(result.ExitCode, 0);
}

// A FILE without a record beside it says nothing about reading.
TEST_F(QzstatsTest, TableEndsWithTheDatesAndTheTotalRow) {
  SKIP_UNLESS_DATE_PINNED();
  RunResult result = RunToday({"QZLOGDTA.1"});
  EXPECT_EQ(result.Output, SmallTable() + SmallTableDates());
  EXPECT_EQ(result.Errors, "");
  EXPECT_EQ(result.ExitCode, 0);
}

// The host's own file without a record: the next run finds its start anew.
TEST_F(QzstatsTest, WithoutFileTheHostsOwnFileIsRead) {
  RunResult result = Run({});
  EXPECT_EQ(result.Output.substr(0, SmallTable().size()), SmallTable());
  EXPECT_EQ(result.ExitCode, 0);
  SKIP_UNLESS_DATE_PINNED();
  EXPECT_EQ(RunToday({}).Output,
            SmallTable() + SmallTableDates() + "\nReading: the next run starts at the newest stamp\n");
}

// Of hours with equal calls the earliest is the busiest, wherever the tie
// lies and whatever hours with fewer calls stand before or after it.
TEST_F(QzstatsTest, TableTakesTheEarliestOfEqualHoursAsTheBusiest) {
  StatsImageBytes image;
  image.Stamp(23, " 1-04 23:59").Hour(23, 0, 3).Hour(23, 23, 3);
  image.Stamp(24, " 1-05  9:05").Hour(24, 0, 1).Hour(24, 5, 2).Hour(24, 17, 2).Hour(24, 23, 1);
  host_.Write("TIES", image.Bytes());
  RunResult result = Run({"TIES"});
  for (const char* row : {"  23 04  \" 1-04 23:59\"       6  00 (3)                 0               0",
                          "  24 05  \" 1-05  9:05\"       6  05 (2)                 0               0"}) {
    EXPECT_NE(result.Output.find(std::string("\n") + row + "\n"), std::string::npos) << row << "\n" << result.Output;
  }
  EXPECT_EQ(result.ExitCode, 0);
}

// The 28 protocol names of the standard QZ.CNF: E0 is ZMODEM, the other
// external ones have no name and go by their keys.
const std::vector<std::string> kStandardNames = {"ZMODEM", "E1",     "E2",     "E3",     "E4",     "E5",     "E6",
                                                 "E7",     "E8",     "E9",     "EA",     "EB",     "EC",     "EE",
                                                 "EF",     "EG",     "EH",     "EI",     "XMODEM", "WXMODM", "YMODEM",
                                                 "YMDM-G", "BYMODM", "TELINK", "1kTLNK", "MEGLNK", "SEALNK", "MODEM7"};

// A JSON object of the names with these counts, 0 for the others.
std::string NameCounts(const std::map<std::string, int>& counts) {
  std::string text = "{";
  for (const std::string& name : kStandardNames) {
    auto found = counts.find(name);
    text += (text.size() > 1 ? ",\"" : "\"") + name + "\":" + std::to_string(found == counts.end() ? 0 : found->second);
  }
  return text + "}";
}

// `date` as the JSON writes it: null, or the date in quotes.
std::string JsonDay(int slot, const std::string& stamp, const std::string& state, int calls, const std::string& hours,
                    const std::string& speeds, const std::map<std::string, int>& sent,
                    const std::map<std::string, int>& received, const std::string& date) {
  return "{\"slot\":" + std::to_string(slot) + ",\"stamp\":\"" + stamp + "\",\"state\":\"" + state +
         "\",\"calls\":" + std::to_string(calls) + ",\"calls_by_hour\":[" + hours + "],\"calls_by_speed\":{" + speeds +
         "},\"files_sent\":" + NameCounts(sent) + ",\"files_received\":" + NameCounts(received) + ",\"date\":" + date +
         "}";
}

const std::string kNoHours = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
const std::string kNoSpeeds =
    "\"16800\":0,\"14400\":0,\"12000\":0,\"9600\":0,\"7200\":0,\"4800\":0,\"2400\":0,\"1200\":0,\"600\":0,\"300\":0";

// The days with their dates, then the 24 days' totals; nothing about
// reading, as no record lies beside the file.
TEST_F(QzstatsTest, JsonHoldsEveryDaySpeedAndProtocol) {
  SKIP_UNLESS_DATE_PINNED();
  std::string days;
  for (int slot = 1; slot <= 21; ++slot) {
    days += JsonDay(slot, "   !!      ", "never filled", 0, kNoHours, kNoSpeeds, {}, {}, "null") + ",";
  }
  days += JsonDay(22, "12-05 21:07", "filled", 3, "0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,2,0,0",
                  "\"16800\":0,\"14400\":2,\"12000\":0,\"9600\":0,\"7200\":0,\"4800\":0,\"2400\":1,\"1200\":0,"
                  "\"600\":0,\"300\":0",
                  {{"ZMODEM", 3}}, {{"ZMODEM", 1}, {"XMODEM", 2}}, "\"2024-12-05\"") +
          ",";
  days += JsonDay(23, "   ??      ", "no log line", 0, kNoHours, kNoSpeeds, {}, {}, "\"2024-12-06\"") + ",";
  days += JsonDay(24, " 1-05  9:05", "filled", 1, "0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                  "\"16800\":0,\"14400\":0,\"12000\":0,\"9600\":0,\"7200\":0,\"4800\":0,\"2400\":0,\"1200\":0,"
                  "\"600\":0,\"300\":1",
                  {{"YMODEM", 1}}, {}, "\"2025-01-05\"");
  const std::string totals =
      "{\"calls\":4,\"calls_by_hour\":[0,0,0,0,0,0,0,0,0,2,0,0,0,0,0,0,0,0,0,0,0,2,0,0],\"calls_by_speed\":{"
      "\"16800\":0,\"14400\":2,\"12000\":0,\"9600\":0,\"7200\":0,\"4800\":0,\"2400\":1,\"1200\":0,\"600\":0,"
      "\"300\":1},\"files_sent\":" +
      NameCounts({{"ZMODEM", 3}, {"YMODEM", 1}}) + ",\"files_received\":" + NameCounts({{"ZMODEM", 1}, {"XMODEM", 2}}) +
      "}";
  RunResult result = RunToday({"--json", "QZLOGDTA.1"});
  EXPECT_EQ(result.Output, "{\"file\":\"QZLOGDTA.1\",\"days\":[" + days + "],\"totals\":" + totals + "}\n");
  EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(QzstatsTest, JsonEscapesEveryStampByteOutsidePrintableAscii) {
  // Control byte 1, a quote, a backslash, then 127, 128 and 255: code page
  // 437's house sign, C cedilla and no-break space.
  host_.Write("ODD", SmallFile().Stamp(24, std::string("\x01\"\\\x7F\x80\xFF", 6)).Bytes());
  RunResult result = Run({"--json", "ODD"});
  EXPECT_NE(result.Output.find(R"("slot":24,"stamp":"\u0001\"\\\u2302\u00c7\u00a0","state":"filled")"),
            std::string::npos)
      << result.Output;
  for (char c : result.Output) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << static_cast<int>(c);
}

TEST_F(QzstatsTest, JsonCallsAddUpBeyondSixteenBits) {
  StatsImageBytes image;
  for (std::size_t hour = 0; hour < 24; ++hour) image.Hour(1, hour, 32767);
  host_.Write("FULL", image.Bytes());
  RunResult result = Run({"--json", "FULL"});
  EXPECT_NE(result.Output.find("\"slot\":1,\"stamp\":\"   !!      \",\"state\":\"never filled\",\"calls\":786408,"),
            std::string::npos);
}

TEST_F(QzstatsTest, CsvHasAHeaderAndOneRowPerDay) {
  std::string header = "slot,stamp,state,calls";
  for (const char* hour : {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11",
                           "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"}) {
    header += std::string(",calls_hour_") + hour;
  }
  for (const char* speed : {"16800", "14400", "12000", "9600", "7200", "4800", "2400", "1200", "600", "300"}) {
    header += std::string(",calls_") + speed;
  }
  for (const std::string& name : kStandardNames) header += ",sent_" + name;
  for (const std::string& name : kStandardNames) header += ",received_" + name;
  header += ",date,reading";

  // 24 hours, 10 speeds, 28 sent, 28 received: 90 counters after the calls;
  // then the date and, without a record beside the file, no reading.
  auto zeros = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += ",0";
    return text;
  };
  std::string expected = header + "\r\n";
  for (int slot = 1; slot <= 21; ++slot) {
    expected += std::to_string(slot) + ",\"   !!      \",never filled,0" + zeros(90) + ",,\r\n";
  }
  expected += "22,12-05 21:07,filled,3" + zeros(9) + ",1" + zeros(11) + ",2" + zeros(2) +  // hours 9 and 21
              ",0,2" + zeros(4) + ",1" + zeros(3) +                                        // 14400 and 2400
              ",3" + zeros(27) +                                                           // ZMODEM sent
              ",1" + zeros(17) + ",2" + zeros(9) +                                         // ZMODEM, XMODEM received
              ",2024-12-05,\r\n";
  expected += "23,\"   ??      \",no log line,0" + zeros(90) + ",2024-12-06,\r\n";
  expected += "24,\" 1-05  9:05\",filled,1" + zeros(9) + ",1" + zeros(14) +  // hour 9
              zeros(9) + ",1" +                                              // 300
              zeros(20) + ",1" + zeros(7) +                                  // YMODEM sent
              zeros(28) + ",2025-01-05,\r\n";
  expected += "total,,,4" + zeros(9) + ",2" + zeros(11) + ",2" + zeros(2) +  // hours 9 and 21
              ",0,2" + zeros(4) + ",1" + zeros(2) + ",1" +                   // 14400, 2400 and 300
              ",3" + zeros(19) + ",1" + zeros(7) +                           // ZMODEM and YMODEM sent
              ",1" + zeros(17) + ",2" + zeros(9) + ",,\r\n";                 // ZMODEM, XMODEM received
  RunResult unpinned = Run({"--csv", "QZLOGDTA.1"});
  EXPECT_EQ(unpinned.Output.substr(0, header.size()), header);
  EXPECT_EQ(unpinned.ExitCode, 0);
  SKIP_UNLESS_DATE_PINNED();
  RunResult result = RunToday({"--csv", "QZLOGDTA.1"});
  EXPECT_EQ(result.Output, expected);
  EXPECT_EQ(result.ExitCode, 0);
}

// A field quoted for a blank at its end alone, as for one at its start.
TEST_F(QzstatsTest, CsvQuotesAFieldThatEndsInABlank) {
  host_.Write("BLANK", SmallFile().Stamp(22, "12-05 ").Bytes());
  RunResult result = Run({"--csv", "BLANK"});
  EXPECT_NE(result.Output.find("\r\n22,\"12-05 \",filled,3,"), std::string::npos) << result.Output;
  EXPECT_EQ(result.ExitCode, 0);
}

// A stamp that a spreadsheet would take for a formula is written as text;
// a negative count, written by the tool as a number, stays one.
TEST_F(QzstatsTest, CsvCellsAreNeverTakenForFormulas) {
  host_.Write("FORMULA", SmallFile().Stamp(22, "=1+2").Hour(22, 3, -4).Stamp(24, "@A1").Bytes());
  RunResult result = Run({"--csv", "FORMULA"});
  // Slot 22: hours 3 (-4), 9 (1) and 21 (2) make -1 call.
  EXPECT_NE(result.Output.find("\r\n22,\"'=1+2\",filled,-1,0,0,0,-4,0,0,0,0,0,1,"), std::string::npos) << result.Output;
  EXPECT_NE(result.Output.find("\r\n24,\"'@A1\",filled,1,"), std::string::npos) << result.Output;
  EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(QzstatsTest, WithoutQzpathExternalProtocolsGoByTheirKeys) {
  RunResult result = RunStats({"--csv", "QZLOGDTA.1"}, {}, host_.Path());
  std::string header = result.Output.substr(0, result.Output.find("\r\n"));
  EXPECT_NE(header.find(",calls_300,sent_E0,sent_E1,"), std::string::npos) << header;
  EXPECT_NE(header.find(",sent_EI,sent_XMODEM,"), std::string::npos) << header;
  EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(QzstatsTest, AnUnreadableConfigurationLeavesTheKeysAsNames) {
  host_.Write("QZ.CNF", "DD \r\n");  // every other key missing
  RunResult result = Run({"--json", "QZLOGDTA.1"});
  EXPECT_NE(result.Output.find("\"files_sent\":{\"E0\":0,\"E1\":0,"), std::string::npos);
  EXPECT_EQ(result.ExitCode, 0);
}

// QZ.CNF opens but fails to read (a link to the process's own memory, whose
// first page is never mapped, so every read there fails with EIO): without
// FILE nothing can be found, one line names the configuration; with FILE the
// protocols go by their keys, as for a configuration that stops.
TEST_F(QzstatsTest, AConfigurationThatFailsToReadAfterItsOpen) {
  QZ_SKIP_ON_WINDOWS("needs Linux's /proc/self/mem, a file that opens but fails to read");
  fs::remove(host_.PathOf("QZ.CNF"));
  fs::create_symlink("/proc/self/mem", host_.PathOf("QZ.CNF"));
  RunResult unread = RunStats({}, {{"QZPATH", "."}}, host_.Path());
  EXPECT_EQ(unread.Output, "");
  EXPECT_EQ(unread.Errors, "qzstats: .\\QZ.CNF: cannot be read\n");
  EXPECT_EQ(unread.ExitCode, 1);

  RunResult named = Run({"--csv", "QZLOGDTA.1"});
  std::string header = named.Output.substr(0, named.Output.find("\r\n"));
  EXPECT_NE(header.find(",calls_300,sent_E0,sent_E1,"), std::string::npos) << header;
  EXPECT_EQ(named.Errors, "");
  EXPECT_EQ(named.ExitCode, 0);
}

// ---- Where reading stands ---------------------------------------------------

// A stamp of January 2025's log: hour blank-padded, the rest in two digits.
std::string JanuaryStamp(int day, int hour, int minute) {
  char stamp[12];
  std::snprintf(stamp, sizeof stamp, " 1-%02d %2d:%02d", day, hour, minute);
  return stamp;
}

// The opening of a call that passes the password prompt, at a speed.
std::vector<std::string> CallOpening(const std::string& stamp, const std::string& speed) {
  return {stamp + " ANSWER " + speed + " ARQ", stamp + "   PASSWORD ACCEPTED"};
}

std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// Hosts whose QZ.LOG qzlogans has read, so that it kept its resume record;
// qzstats then reads them on kToday.
class QzstatsReadingTest : public QzstatsTest {
 protected:
  void SetUp() override {
    QzstatsTest::SetUp();
    fs::remove(host_.PathOf("QZLOGDTA.1"));
  }

  void RunTool(const std::vector<std::string>& log_lines) {
    host_.Write("QZ.LOG", CrLf(log_lines));
    // On the day qzstats runs, so that the history dates the days as qzstats would.
    RunResult run = RunOnDate(kToday, QZ_BINARY, {"/U:1"}, {{"QZPATH", host_.Path()}}, host_.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
  }

  // A file of the host as the run names it: in its directory QZPATH, in
  // capitals (the log, in its record; the record itself).
  std::string HostName(const std::string& file) const {
    std::string name = host_.Path() + "\\" + file;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name;
  }
  std::string LogName() const { return HostName("QZ.LOG"); }

  // The table's last line, when the table ends with the reading line.
  std::string ReadingLine(const std::vector<std::string>& arguments = {}) {
    std::string table = RunToday(arguments).Output;
    std::size_t at = table.rfind("\nReading: ");
    return at == std::string::npos ? "" : table.substr(at + 1);
  }

  // The JSON from its "reading" key on.
  std::string JsonReading() {
    std::string json = RunToday({"--json"}).Output;
    std::size_t at = json.find(",\"reading\":");
    return at == std::string::npos ? json : json.substr(at);
  }
};

struct ReadingCase {
  std::string Name;
  std::vector<std::string> Log;
  std::string Line;  // the table's reading line
  std::string Json;  // the JSON's reading object
};

std::vector<ReadingCase> ReadingCases() {
  const std::string call = JanuaryStamp(5, 9, 0);
  const std::string later = JanuaryStamp(5, 9, 7);
  return {
      // The last pass begins with the DISCONNECT line, which ends the call.
      {"after_a_call", Joined({CallOpening(call, "2400"), {later + " DISCONNECT"}}), "Reading: at the log's end\n",
       R"({"state":"log end"})"},
      // The call was counted, so its ANSWER line is no longer held: it is
      // found going back from the point.
      {"in_a_counted_call", Joined({CallOpening(call, "2400"), {later + "   MENU MAIN"}}),
       "Reading: inside a call since its ANSWER line at 2025-01-05 09:00\n",
       R"({"state":"call","since":"2025-01-05 09:00"})"},
      // A speed outside the list: the ANSWER line still waits, held.
      {"in_a_call_at_an_unlisted_speed", Joined({CallOpening(call, "19200"), {later + "   MENU MAIN"}}),
       "Reading: inside a call since its ANSWER line at 2025-01-05 09:00\n",
       R"({"state":"call","since":"2025-01-05 09:00"})"},
      {"in_a_password_search",
       {call + " ANSWER 2400 ARQ", later + "   LOGIN NAME ASKED"},
       "Reading: in a password search after the ANSWER line at 2025-01-05 09:00\n",
       R"({"state":"password search","since":"2025-01-05 09:00"})"},
      // A line of the block that names the protocol later than column 15
      // does not close it.
      {"in_a_transfer_block",
       Joined({CallOpening(call, "2400"),
               {JanuaryStamp(5, 9, 2) + "   ZMODEM LOG", later + "   DSZ TX: GAMES.ZIP", later + "   DSZ ZMODEM"}}),
       "Reading: inside a transfer block of ZMODEM since 2025-01-05 09:02\n",
       R"({"state":"transfer block","protocol":"ZMODEM","since":"2025-01-05 09:02"})"},
  };
}

TEST_F(QzstatsReadingTest, TheRecordTellsWhereReadingStands) {
  SKIP_UNLESS_DATE_PINNED();
  for (const ReadingCase& reading : ReadingCases()) {
    SCOPED_TRACE(reading.Name);
    fs::remove(host_.PathOf("QZLOGDTA.1"));
    fs::remove(host_.PathOf("QZLOGPOS.1"));
    RunTool(reading.Log);
    EXPECT_EQ(ReadingLine(), reading.Line);
    EXPECT_EQ(JsonReading(), ",\"reading\":" + reading.Json + "}\n");
    // The CSV tells it on the row of the newest day, after its date.
    std::string csv = RunToday({"--csv"}).Output;
    std::string text = reading.Line.substr(9, reading.Line.size() - 10);
    std::string cell = text.find(',') == std::string::npos ? text : "\"" + text + "\"";
    EXPECT_NE(csv.find(",2025-01-05," + cell + "\r\ntotal,"), std::string::npos) << csv;
  }
}

// The record's place holds only while the log is as the run left it; and
// the log must be there to be read.
TEST_F(QzstatsReadingTest, APlaceThatNoLongerFitsOrALogThatIsGone) {
  SKIP_UNLESS_DATE_PINNED();
  const std::vector<std::string> log = Joined({CallOpening(JanuaryStamp(5, 9, 0), "2400"), {"MORE"}});
  RunTool(log);
  ASSERT_EQ(ReadingLine(), "Reading: inside a call since its ANSWER line at 2025-01-05 09:00\n");
  std::string changed = CrLf(log);
  changed[1] = '2';  // the head the record checked is another now
  host_.Write("QZ.LOG", changed);
  EXPECT_EQ(ReadingLine(), "Reading: the next run starts at the newest stamp\n");
  EXPECT_EQ(JsonReading(), ",\"reading\":{\"state\":\"start search\"}}\n");

  const std::string name = LogName();
  fs::remove(host_.PathOf("QZ.LOG"));
  EXPECT_EQ(ReadingLine(), "Reading: " + name + " cannot be read\n");
  EXPECT_EQ(JsonReading(),
            ",\"reading\":{\"state\":\"unread\",\"file\":\"" + name.substr(0, name.size() - 7) + "\\\\QZ.LOG\"}}\n");

  // A record that is no sound image is one the next run does not go on from.
  host_.Write("QZLOGPOS.1", "QZLOGPOS");
  EXPECT_EQ(ReadingLine(), "Reading: the next run starts at the newest stamp\n");
  // Something in its place that is no file, named as the run names it.
  fs::remove(host_.PathOf("QZLOGPOS.1"));
  host_.MakeDir("QZLOGPOS.1");
  EXPECT_EQ(ReadingLine(), "Reading: " + HostName("QZLOGPOS.1") + " cannot be read\n");
}

// A FILE named as the statistics file is has its record beside it, named in
// its case; under another name it has none.
TEST_F(QzstatsReadingTest, AFileNamedAsTheStatisticsFileHasItsRecordBesideIt) {
  SKIP_UNLESS_DATE_PINNED();
  RunTool(Joined({CallOpening(JanuaryStamp(5, 9, 0), "2400"), {JanuaryStamp(5, 9, 1) + " DISCONNECT"}}));
  host_.Write("copy/qzlogdta.1", host_.Read("QZLOGDTA.1"));
  host_.Write("copy/qzlogpos.1", host_.Read("QZLOGPOS.1"));
  host_.Write("copy/OTHER.1", host_.Read("QZLOGDTA.1"));
  EXPECT_EQ(ReadingLine({"QZLOGDTA.1"}), "Reading: at the log's end\n");
  EXPECT_EQ(ReadingLine({"copy/qzlogdta.1"}), "Reading: at the log's end\n");
  EXPECT_EQ(ReadingLine({"copy/OTHER.1"}), "");
  fs::remove(host_.PathOf("copy/qzlogpos.1"));
  EXPECT_EQ(ReadingLine({"copy/qzlogdta.1"}), "");
}

// A transfer block still open where reading stands: --check names it once it
// has been open for more than 24 hours by the newest stamp, a year turn
// between them or not.
TEST_F(QzstatsReadingTest, CheckNamesATransferBlockOpenForMoreThanADay) {
  SKIP_UNLESS_DATE_PINNED();
  struct BlockCase {
    std::string Name;
    std::string Opened, Reached;  // stamps
    std::string Lines;            // what --check prints
  };
  const std::string fault =
      "slot 24: transfer block of ZMODEM open since %s, for more than a day: no later call is counted until the log "
      "is mended\n";
  auto fault_since = [&](const std::string& since) {
    std::string line = fault;
    return line.replace(line.find("%s"), 2, since);
  };
  const std::vector<BlockCase> cases = {
      {"a_day_to_the_minute", JanuaryStamp(3, 10, 0), JanuaryStamp(4, 10, 0), ""},
      {"a_day_and_a_minute", JanuaryStamp(3, 10, 0), JanuaryStamp(4, 10, 1), fault_since("2025-01-03 10:00")},
      {"since_the_day_before_yesterday", JanuaryStamp(2, 23, 59), JanuaryStamp(4, 0, 1),
       fault_since("2025-01-02 23:59")},
      {"over_the_year_turn", "12-31 23:00", JanuaryStamp(1, 23, 1), fault_since("2024-12-31 23:00")},
  };
  for (const BlockCase& block : cases) {
    SCOPED_TRACE(block.Name);
    fs::remove(host_.PathOf("QZLOGDTA.1"));
    fs::remove(host_.PathOf("QZLOGPOS.1"));
    RunTool(Joined({CallOpening(block.Opened, "2400"),
                    {block.Opened + "   ZMODEM LOG", block.Opened + "   DSZ TX: A.ZIP", block.Reached + "   DSZ"}}));
    RunResult result = RunToday({"--check"});
    EXPECT_EQ(result.Output, block.Lines);
    EXPECT_EQ(result.ExitCode, block.Lines.empty() ? 0 : 1);
    // Beside JSON the line goes to standard error, as every fault does.
    RunResult json = RunToday({"--json", "--check"});
    EXPECT_EQ(json.Errors, block.Lines);
  }
}

// An unclosed block hides every later call, until the log is mended: a line
// that names the block's protocol from column 15 closes it, or without the
// record the next run starts afresh at the newest stamp. The calls it hid
// stay uncounted either way.
TEST_F(QzstatsReadingTest, AnUnclosedBlockHidesEveryLaterCallUntilTheLogIsMended) {
  SKIP_UNLESS_DATE_PINNED();
  auto calls = [this] {
    std::string json = RunToday({"--json"}).Output;
    std::size_t at = json.find("\"totals\":{\"calls\":");
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + 18);
  };
  const std::vector<std::string> unclosed =
      Joined({CallOpening(JanuaryStamp(5, 9, 0), "2400"),
              {JanuaryStamp(5, 9, 2) + "   ZMODEM LOG", JanuaryStamp(5, 9, 3) + "   DSZ TX: A.ZIP"}});
  const std::vector<std::string> hidden =
      Joined({CallOpening(JanuaryStamp(6, 10, 0), "2400"), {JanuaryStamp(6, 10, 5) + " DISCONNECT"}});
  const std::vector<std::string> later =
      Joined({CallOpening(JanuaryStamp(6, 12, 0), "2400"), {JanuaryStamp(6, 12, 5) + " DISCONNECT"}});

  RunTool(unclosed);
  RunTool(Joined({unclosed, hidden}));
  EXPECT_EQ(calls(), 1);
  EXPECT_EQ(ReadingLine(), "Reading: inside a transfer block of ZMODEM since 2025-01-05 09:02\n");

  const std::vector<std::string> closed = Joined({unclosed, hidden, {JanuaryStamp(6, 11, 0) + "   ZMODEM"}});
  RunTool(Joined({closed, later}));
  EXPECT_EQ(calls(), 2);
  EXPECT_EQ(ReadingLine(), "Reading: at the log's end\n");

  fs::remove(host_.PathOf("QZLOGDTA.1"));
  fs::remove(host_.PathOf("QZLOGPOS.1"));
  RunTool(unclosed);
  RunTool(Joined({unclosed, hidden}));
  fs::remove(host_.PathOf("QZLOGPOS.1"));
  EXPECT_EQ(ReadingLine(), "Reading: the next run starts at the newest stamp\n");
  RunTool(Joined({unclosed, hidden, later}));
  EXPECT_EQ(calls(), 2);
  EXPECT_EQ(ReadingLine(), "Reading: at the log's end\n");
}

// The log the record names is reached by the link rule, as the tool reaches
// the files it keeps: through a link of another user it is never read, so a
// planted link cannot make a root qzstats show lines of a file it chose.
TEST_F(QzstatsReadingTest, TheLogIsNeverReadThroughAnotherUsersLink) {
  SKIP_UNLESS_DATE_PINNED();
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  const std::vector<std::string> log = Joined({CallOpening(JanuaryStamp(5, 9, 0), "2400"), {"MORE"}});
  RunTool(log);
  fs::rename(host_.PathOf("QZ.LOG"), host_.PathOf("REAL.LOG"));
  ASSERT_EQ(chmod(host_.Path().c_str(), 0777), 0);
  ASSERT_EQ(RunCommand(AsNobody({"/bin/ln", "-s", "REAL.LOG", host_.PathOf("QZ.LOG")}), {}, "/").ExitCode, 0);
  EXPECT_EQ(ReadingLine(), "Reading: " + LogName() + " cannot be read\n");
  // The same link of the user's own is followed.
  fs::remove(host_.PathOf("QZ.LOG"));
  fs::create_symlink("REAL.LOG", host_.PathOf("QZ.LOG"));
  EXPECT_EQ(ReadingLine(), "Reading: inside a call since its ANSWER line at 2025-01-05 09:00\n");
}

// --check: each fault on its own, and the file without one.
struct CheckCase {
  std::string Name;
  StatsImageBytes Image;
  std::string Lines;  // what --check prints; empty: sound, exit 0
};

std::vector<CheckCase> CheckCases() {
  return {
      {"sound", SmallFile(), ""},
      {"length_byte_over_11", SmallFile().LengthByte(5, 12), "slot 5: stamp length 12 is over 11\n"},
      {"stamp_no_date", SmallFile().Stamp(22, "ab-cd 21:07"), "slot 22: stamp \"ab-cd 21:07\" is no date\n"},
      {"empty_stamp_no_date", SmallFile().Stamp(3, ""), "slot 3: stamp \"\" is no date\n"},
      {"newest_stamp_above_every_line", SmallFile().Stamp(24, "12-31 25:00"),
       "slot 24: stamp \"12-31 25:00\" sorts above every log line: a later run would skip the whole log\n"},
      {"highest_line_stamp_is_sound", SmallFile().Stamp(24, "12-31 24:59"), ""},
      {"older_stamp_above_lines_is_sound", SmallFile().Stamp(22, "12-31 25:00"), ""},
      {"newest_stamp_no_date_and_above", SmallFile().Stamp(24, "13-01 10:00"),
       "slot 24: stamp \"13-01 10:00\" is no date\n"
       "slot 24: stamp \"13-01 10:00\" sorts above every log line: a later run would skip the whole log\n"},
      {"negative_counters", SmallFile().Hour(22, 3, -4).Sent(22, 1, -1).Received(22, 28, -32768).Speed(1, 10, -2),
       "slot 1: calls at 300 negative (-2)\n"
       "slot 22: calls in hour 03 negative (-4)\n"
       "slot 22: files sent with ZMODEM negative (-1)\n"
       "slot 22: files received with MODEM7 negative (-32768)\n"},
      {"counters_held", SmallFile().Hour(24, 23, 32767).Received(22, 19, 32767).Speed(22, 7, 32767).Sent(2, 2, 32767),
       "slot 2: files sent with E1 held at 32767\n"
       "slot 22: files received with XMODEM held at 32767\n"
       "slot 22: calls at 2400 held at 32767\n"
       "slot 24: calls in hour 23 held at 32767\n"},
      {"largest_counter_below_the_limit_is_sound", SmallFile().Hour(24, 23, 32766), ""},
  };
}

TEST_F(QzstatsTest, CheckReportsEachFaultOnItsOwnLine) {
  for (const CheckCase& check : CheckCases()) {
    SCOPED_TRACE(check.Name);
    host_.Write("CHECKED", check.Image.Bytes());
    RunResult result = Run({"--check", "CHECKED"});
    EXPECT_EQ(result.Output, check.Lines);
    EXPECT_EQ(result.Errors, "");
    EXPECT_EQ(result.ExitCode, check.Lines.empty() ? 0 : 1);
  }
}

TEST_F(QzstatsTest, CheckBesideJsonOrCsvPutsTheFaultsOnStandardError) {
  host_.Write("CHECKED", SmallFile().LengthByte(5, 12).Bytes());
  for (const char* format : {"--json", "--csv"}) {
    SCOPED_TRACE(format);
    RunResult result = Run({format, "--check", "CHECKED"});
    EXPECT_EQ(result.Output, Run({format, "CHECKED"}).Output);
    EXPECT_EQ(result.Errors, "slot 5: stamp length 12 is over 11\n");
    EXPECT_EQ(result.ExitCode, 1);
  }
}

// Errors: one line on standard error naming the file, exit 1, nothing on
// standard output.
TEST_F(QzstatsTest, AFileThatCannotBeReportedOnGivesOneLineAndExitOne) {
  QZ_SKIP_ON_WINDOWS("needs FIFOs (mkfifo)");
  host_.Write("SHORT", SmallFile().Bytes().substr(0, 4607));
  host_.MakeDir("DIRECTORY");
  ASSERT_EQ(mkfifo(host_.PathOf("FIFO").c_str(), 0644), 0);  // opened without waiting for a writer
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MISSING", "qzstats: MISSING: no such file\n"},
      {"DIRECTORY/MISSING", "qzstats: DIRECTORY/MISSING: no such file\n"},
      {"QZ.CNF/MISSING", "qzstats: QZ.CNF/MISSING: no such file\n"},
      {"SHORT", "qzstats: SHORT: 4607 bytes, shorter than a statistics file (4608 bytes)\n"},
      {"QZ.CNF", "qzstats: QZ.CNF: " + std::to_string(StandardConfig().size()) +
                     " bytes, shorter than a statistics file (4608 bytes)\n"},
      {"DIRECTORY", "qzstats: DIRECTORY: not a regular file\n"},
      {"FIFO", "qzstats: FIFO: not a regular file\n"},
      {"/dev/null", "qzstats: /dev/null: not a regular file\n"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    RunResult result = Run({file});
    EXPECT_EQ(result.Errors, message);
    EXPECT_EQ(result.Output, "");
    EXPECT_EQ(result.ExitCode, 1);
  }
}

TEST_F(QzstatsTest, WithoutFileTheHostsFileMustBeFound) {
  QZ_SKIP_ON_WINDOWS(
      "needs symbolic links of other users (lchown), and the host's paths in their POSIX form (./DATA/...)");
  RunResult unset = RunStats({}, {}, host_.Path());
  EXPECT_EQ(unset.Errors, "qzstats: [CNF10] Environment variable QZPATH not set.\n");
  EXPECT_EQ(unset.ExitCode, 1);

  host_.Write("QZ.CNF", StandardConfig({{"LR", "DATA"}, {"LN", "7"}}));
  RunResult missing = Run({});
  EXPECT_EQ(missing.Errors, "qzstats: DATA\\QZLOGDTA.7: no such file\n");
  EXPECT_EQ(missing.ExitCode, 1);

  // Found as the file layer finds it: DATA from the working directory, the
  // name case-blind; the JSON names the file found.
  host_.Write("data/qzlogdta.7", SmallFile().Bytes());
  RunResult found = Run({"--json"});
  EXPECT_EQ(found.Output.rfind("{\"file\":\"./data/qzlogdta.7\",\"days\":[{\"slot\":1,", 0), 0u)
      << found.Output.substr(0, 200);
  EXPECT_EQ(found.ExitCode, 0);

  // A link to the file is followed as qzlogans follows it: one of another
  // user's is not.
  host_.Write("REAL", SmallFile().Bytes());
  fs::remove(host_.PathOf("data/qzlogdta.7"));
  fs::create_symlink("../REAL", host_.PathOf("data/qzlogdta.7"));
  EXPECT_EQ(Run({}).Output.substr(0, SmallTable().size()), SmallTable());
  if (geteuid() == 0) {  // only root can give a link to another user
    ASSERT_EQ(lchown(host_.PathOf("data/qzlogdta.7").c_str(), 65534, 65534), 0);
    RunResult refused = Run({});
    EXPECT_EQ(refused.Errors,
              "qzstats: ./data/qzlogdta.7: not reached: a symbolic link on the way is another user's or leads "
              "nowhere\n");
    EXPECT_EQ(refused.ExitCode, 1);
    // Named as FILE, the link is the sysop's own choice and is followed.
    EXPECT_EQ(Run({"data/qzlogdta.7"}).Output.substr(0, SmallTable().size()), SmallTable());
  }

  host_.Write("QZ.CNF", StandardConfig({{"WF", "16"}}));
  RunResult bad_colour = Run({});
  EXPECT_EQ(bad_colour.Errors, "qzstats: [CNF10] Invalid foreground colour: 16\n");
  EXPECT_EQ(bad_colour.ExitCode, 1);
}

// The host's file is opened as qzlogans opens it: anything but a regular
// file there is turned down at once, a FIFO without waiting for a writer.
TEST_F(QzstatsTest, WithoutFileOnlyARegularFileIsRead) {
  QZ_SKIP_ON_WINDOWS("needs FIFOs (mkfifo), and the host's paths in their POSIX form (./DATA/...)");
  host_.Write("QZ.CNF", StandardConfig({{"LR", "DATA"}, {"LN", "7"}}));
  const std::string name = host_.PathOf("DATA/QZLOGDTA.7");
  auto refusal = [this] { return Run({}).Errors; };
  host_.MakeDir("DATA/QZLOGDTA.7");
  EXPECT_EQ(refusal(), "qzstats: ./DATA/QZLOGDTA.7: not a regular file\n");
  fs::remove(name);
  ASSERT_EQ(mkfifo(name.c_str(), 0666), 0);
  EXPECT_EQ(refusal(), "qzstats: ./DATA/QZLOGDTA.7: not a regular file\n");
  fs::remove(name);
  host_.Write("DATA/QZLOGDTA.7", SmallFile().Bytes().substr(0, 100));
  EXPECT_EQ(refusal(), "qzstats: ./DATA/QZLOGDTA.7: 100 bytes, shorter than a statistics file (4608 bytes)\n");
}

// What a line names from a file or the command line is shown without its
// control bytes, so that no file name or QZ.CNF value can drive the terminal.
TEST_F(QzstatsTest, ErrorLinesShowNoControlBytes) {
  RunResult missing = Run({"A\x1B]0;title\x07.DTA"});
  EXPECT_EQ(missing.Errors, "qzstats: A?]0;title?.DTA: no such file\n");
  EXPECT_EQ(missing.ExitCode, 1);

  host_.Write("QZ.CNF", StandardConfig({{"WF", "\x1B[2J"}}));
  RunResult colour = Run({});
  EXPECT_EQ(colour.Errors, "qzstats: [CNF10] Invalid foreground colour: ?[\n");
  EXPECT_EQ(colour.ExitCode, 1);

  host_.Write("QZ.CNF", StandardConfig({{"LR", "DA\x7FTA"}}));
  RunResult data = Run({});
  EXPECT_EQ(data.Errors, "qzstats: DA?TA\\QZLOGDTA.1: no such file\n");
  EXPECT_EQ(data.ExitCode, 1);
}

TEST_F(QzstatsTest, BadArgumentsGiveTheUsageAndExitTwo) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"--json", "--csv"}, {"QZLOGDTA.1", "QZLOGDTA.1"}, {"-j"}}) {
    SCOPED_TRACE(arguments[0]);
    RunResult result = Run(arguments);
    EXPECT_EQ(result.Output, "");
    EXPECT_EQ(result.Errors.rfind("qzstats: ", 0), 0u) << result.Errors;
    EXPECT_NE(result.Errors.find("Usage: qzstats [OPTIONS] [FILE]"), std::string::npos) << result.Errors;
    EXPECT_EQ(result.ExitCode, 2);
  }
}

TEST_F(QzstatsTest, HelpAndVersion) {
  RunResult help = Run({"--help"});
  EXPECT_EQ(help.Output.rfind("Shows the statistics file of qzlogans", 0), 0u) << help.Output;
  for (const char* option : {"--json", "--csv", "--check", "--version", "FILE"}) {
    EXPECT_NE(help.Output.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.ExitCode, 0);

  RunResult version = Run({"--version"});
  EXPECT_EQ(version.Output, "qzstats 4.11\n");
  EXPECT_EQ(version.ExitCode, 0);
}

// Every kind of run leaves the host as it was, even one where the user may
// write nothing at all.
TEST_F(QzstatsTest, NothingIsEverWritten) {
  auto snapshot = [this] {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(host_.Path())) {
      if (!entry.is_regular_file()) continue;
      files[entry.path().string()] = {host_.Read(fs::relative(entry.path(), host_.Path()).string()),
                                      entry.last_write_time()};
    }
    return files;
  };
  auto before = snapshot();
  auto listing = host_.List();
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {}, {"--json"}, {"--csv"}, {"--check"}, {"--json", "--check", "QZLOGDTA.1"}, {"--bogus"}}) {
    Run(arguments);
  }
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(host_.List(), listing);
}

// As a user who may only read: the file is read-only and lies in a directory
// the user cannot write; a file the user may not read is an error.
TEST_F(QzstatsTest, ReadsWithoutWritePermissionAndReportsAFileItMayNotRead) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to run as an unprivileged user";
  TempDir tools;
  std::string binary = tools.PathOf("qzstats");
  fs::copy_file(QZ_STATS_BINARY, binary);
  ASSERT_EQ(chmod(tools.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(host_.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(host_.PathOf("QZLOGDTA.1").c_str(), 0444), 0);
  host_.Write("SECRET", SmallFile().Bytes());
  ASSERT_EQ(chmod(host_.PathOf("SECRET").c_str(), 0600), 0);

  auto as_nobody = [&](const std::string& file) {
    std::vector<std::string> command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    for (const std::string& word : ProgramCommand(binary)) command.push_back(word);
    command.push_back(file);
    return RunCommand(command, {{"QZPATH", host_.Path()}}, host_.Path(), true);
  };
  RunResult readable = as_nobody("QZLOGDTA.1");
  EXPECT_EQ(readable.Output.substr(0, SmallTable().size()), SmallTable());
  EXPECT_EQ(readable.ExitCode, 0);

  RunResult secret = as_nobody("SECRET");
  EXPECT_EQ(secret.Errors, "qzstats: SECRET: cannot be read: Permission denied\n");
  EXPECT_EQ(secret.ExitCode, 1);
}

// Another account, nobody, swapping two entries of a directory it may write
// as fast as it can, until the swapper goes. A forked child that gives up
// root, so that the swaps come quicker than a command per swap could make them.
class EntrySwapper {
 public:
  EntrySwapper(const std::string& first, const std::string& second) {
    pid_ = fork();
    if (pid_ != 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(1);
    }
    for (;;) {
      if (renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0) _exit(2);
    }
  }
  ~EntrySwapper() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  EntrySwapper(const EntrySwapper&) = delete;
  EntrySwapper& operator=(const EntrySwapper&) = delete;

  // True while it still swaps (it ends at once when a swap fails); an ended
  // swapper is left for the destructor to reap.
  bool Swapping() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }

 private:
  pid_t pid_ = -1;
};

// The host's own file lies in a data directory every account may write;
// nobody swaps it, over and over, with its own link to a root-only file. The
// link rule refuses that link whenever it is in place when root's qzstats
// looks, and the file is opened once, never through a link, so no run ever
// shows the root-only file, however the swaps fall between the look and the
// open.
TEST_F(QzstatsTest, WithoutFileALinkSwappedInAtAnyMomentIsNeverRead) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  TempDir vault;  // root's alone
  vault.Write("secret", SmallFile().Stamp(24, "TOPSECRET99").Bytes());
  ASSERT_EQ(chmod(vault.PathOf("secret").c_str(), 0600), 0);
  ASSERT_EQ(chmod(host_.Path().c_str(), 0755), 0);
  host_.Write("QZ.CNF", StandardConfig({{"LR", "DATA"}}));
  host_.Write("DATA/QZLOGDTA.1", SmallFile().Bytes());
  ASSERT_EQ(chmod(host_.PathOf("DATA").c_str(), 0777), 0);
  ASSERT_EQ(
      RunCommand(AsNobody({"/bin/ln", "-s", vault.PathOf("secret"), host_.PathOf("DATA/LINK")}), {}, "/").ExitCode, 0);

  EntrySwapper swapper(host_.PathOf("DATA/QZLOGDTA.1"), host_.PathOf("DATA/LINK"));
  int shown = 0;
  int refused = 0;
  for (unsigned run = 0; run < TriesToMake(300); ++run) {
    RunResult result = Run({});
    ASSERT_EQ((result.Output + result.Errors).find("TOPSECRET"), std::string::npos) << "run " << run;
    (result.ExitCode == 0 ? shown : refused) += 1;
  }
  EXPECT_TRUE(swapper.Swapping());
  // Both sides of the swap were met, so the runs did meet a swapping file.
  EXPECT_GT(shown, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace qz::testing
