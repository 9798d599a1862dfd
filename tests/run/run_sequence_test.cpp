// Whole runs of the tool over small hosts: where each run starts and stops
// reading the log, which day every call lands in, and what the statistics
// file holds afterwards, byte for byte. The expected tables are worked out
// by hand from the reading rules; the file is read back with the tests' own
// decoder of its layout, independent of the program's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_identity.h"
#include "support/host_fixture.h"
#include "support/posix_only.h"
#include "support/stats_file_bytes.h"

namespace qz::testing {
namespace {

// ---- The statistics file, as laid out on disk ----------------------------

constexpr std::string_view kBlank = kBlankStamp;
constexpr std::string_view kNoData = kNoDataStamp;

// Speed indexes 1 to 10 in the order of the speed list.
constexpr int k16800 = 1;
constexpr int k14400 = 2;
constexpr int k9600 = 4;
constexpr int k2400 = 7;
constexpr int kXmodem = 19;  // the first built-in protocol

using Slot = StatsSlot;
using Table = StatsTable;

Slot Day(std::string_view stamp) {
  Slot slot;
  slot.Stamp = stamp;
  return slot;
}

std::string Describe(const Slot& slot) {
  std::ostringstream text;
  text << "\"" << slot.Stamp << "\"";
  for (std::size_t h = 0; h < slot.Hours.size(); ++h) {
    if (slot.Hours[h] != 0) text << " h" << h << "=" << slot.Hours[h];
  }
  for (std::size_t s = 0; s < slot.Speeds.size(); ++s) {
    if (slot.Speeds[s] != 0) text << " speed" << s + 1 << "=" << slot.Speeds[s];
  }
  for (std::size_t p = 0; p < slot.Sent.size(); ++p) {
    if (slot.Sent[p] != 0 || slot.Received[p] != 0)
      text << " p" << p + 1 << "=" << slot.Sent[p] << "/" << slot.Received[p];
  }
  return text.str();
}

// The statistics file holds exactly this table.
::testing::AssertionResult HoldsTable(const std::string& bytes, const Table& expected) {
  if (bytes.size() != kStatsFileBytes)
    return ::testing::AssertionFailure() << "the file has " << bytes.size() << " bytes";
  const Table actual = DecodeStats(bytes);
  std::ostringstream differences;
  for (std::size_t k = 0; k < actual.size(); ++k) {
    if (!(actual[k] == expected[k])) {
      differences << "\n  slot " << k + 1 << ": " << Describe(actual[k]) << "\n     expected " << Describe(expected[k]);
    }
  }
  if (!differences.str().empty()) return ::testing::AssertionFailure() << differences.str();
  if (bytes != EncodeStats(expected))
    return ::testing::AssertionFailure() << "the stamp bytes after a stamp are not zero";
  return ::testing::AssertionSuccess();
}

// A table whose last slots hold these days, newest last; the rest blank.
Table Newest(const std::vector<Slot>& days) {
  Table table;
  std::size_t first = table.size() - days.size();
  for (std::size_t i = 0; i < days.size(); ++i) table[first + i] = days[i];
  return table;
}

// ---- Logs ----------------------------------------------------------------

// A stamp: month and hour blank-padded.
std::string Stamp(int month, int day, int hour, int minute) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d-%02d %2d:%02d", month % 100, day % 100, hour % 100, minute % 100);
  return text;
}

const std::vector<std::string> kSpeedTexts = {"16800", "14400", "12000", "9600", "7200",
                                              "4800",  "2400",  "1200",  "600",  "300"};

// A logged-in call: ANSWER at hour:00, the password line at hour:01, then the
// lines inside the call (from column 15, stamped hour:02), DISCONNECT at hour:30.
void AddCall(std::vector<std::string>& log, int month, int day, int hour, int speed,
             const std::vector<std::string>& inside = {}) {
  log.push_back(Stamp(month, day, hour, 0) + " ANSWER " + kSpeedTexts[speed - 1]);
  log.push_back(Stamp(month, day, hour, 1) + "   PASSWORD OK");
  for (const std::string& line : inside) log.push_back(Stamp(month, day, hour, 2) + "   " + line);
  log.push_back(Stamp(month, day, hour, 30) + " DISCONNECT");
}

// The stamp a day's record keeps after such a call: that of its last line.
std::string AfterCall(int month, int day, int hour) { return Stamp(month, day, hour, 30); }

// A calendar day of 1990 by its place in the year (1 = January 1).
struct Date {
  int month;
  int day;
};
Date DateOf(int day_of_year) {
  static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 1;
  while (day_of_year > kLengths[month - 1]) day_of_year -= kLengths[month++ - 1];
  return {month, day_of_year};
}

// Days counted on from December 20 (0) across New Year.
Date FromDecember20(int offset) { return offset <= 11 ? Date{12, 20 + offset} : Date{1, offset - 11}; }

// One call a day, at an hour and speed that tell the days apart.
int HourOf(int n) { return 1 + n % 20; }
int SpeedOf(int n) { return 1 + n % 10; }

// A log of those calls on the days `first` to `last`, day n on date_of(n).
std::vector<std::string> DailyCallLog(int first, int last, Date (*date_of)(int)) {
  std::vector<std::string> log = {"Log opened"};
  for (int n = first; n <= last; ++n) AddCall(log, date_of(n).month, date_of(n).day, HourOf(n), SpeedOf(n));
  return log;
}

// The newest slots of the table that holds the calls of those days.
Table DailyCallSlots(int first, int last, Date (*date_of)(int)) {
  std::vector<Slot> slots;
  for (int n = first; n <= last; ++n) {
    Date date = date_of(n);
    slots.push_back(Day(AfterCall(date.month, date.day, HourOf(n))).Call(SpeedOf(n), HourOf(n)));
  }
  return Newest(slots);
}

// ---- Runs ----------------------------------------------------------------

const std::vector<std::string> kRunArguments = {"/S:9"};

class RunSequence : public ::testing::Test {
 protected:
  void SetUp() override { host_.Write("QZ.CNF", StandardConfig()); }

  void WriteLog(const std::vector<std::string>& lines) { host_.Write("QZ.LOG", CrLf(lines)); }

  // A run that must get through.
  void Run(const std::vector<std::string>& arguments = kRunArguments) {
    RunResult run = RunInHost(host_, arguments);
    EXPECT_EQ(run.Output, kCompleteRunOutput);
    EXPECT_EQ(run.ExitCode, 0);
  }

  std::string Stats() const { return host_.Read("QZLOGDTA.1"); }

  // The statistics file's full name as the run builds it: the host directory
  // in capitals with "\" after it.
  std::string StatsName() const {
    std::string name = host_.Path();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name + "\\QZLOGDTA.1";
  }

  TempDir host_;
};

TEST_F(RunSequence, AFirstRunReadsTheWholeLogIntoAResetTable) {
  WriteLog({"Log opened", Stamp(1, 3, 10, 0) + " ANSWER 2400", Stamp(1, 3, 10, 1) + "   PASSWORD OK",
            Stamp(1, 3, 10, 5) + " DISCONNECT", Stamp(1, 3, 23, 50) + " ANSWER 14400",
            Stamp(1, 3, 23, 51) + "   PASSWORD OK",
            Stamp(1, 4, 0, 10) + " DISCONNECT",  // the day moves on before the call is counted
            Stamp(1, 6, 9, 0) + " ANSWER 9600", Stamp(1, 6, 9, 1) + "   PASSWORD OK",
            Stamp(1, 6, 9, 30) + " DISCONNECT"});
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day(" 1-03 23:51").Call(k2400, 10), Day(" 1-04  0:10").Call(k14400, 23),
                                          Day(kNoData), Day(" 1-06  9:30").Call(k9600, 9)})));
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"9", "9.CBS", "QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGHIS.1",
                                                    "QZLOGLCK.1", "QZLOGLCK.BUL", "QZLOGPOS.1"}));
}

TEST_F(RunSequence, TheStatisticsFileIsNamedByTheNodeIdAsWritten) {
  host_.Write("QZ.CNF", StandardConfig({{"LN", "ab"}}));
  std::vector<std::string> log;
  AddCall(log, 1, 5, 10, k2400);
  WriteLog(log);
  Run();
  EXPECT_TRUE(HoldsTable(host_.Read("QZLOGDTA.ab"), Newest({Day(AfterCall(1, 5, 10)).Call(k2400, 10)})));
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"9", "9.CBS", "QZ.CNF", "QZ.LOG", "QZLOGDTA.ab", "QZLOGHIS.ab",
                                                    "QZLOGLCK.BUL", "QZLOGLCK.ab", "QZLOGPOS.ab"}));
  Run();  // found again by the next run
  EXPECT_TRUE(HoldsTable(host_.Read("QZLOGDTA.ab"), Newest({Day(AfterCall(1, 5, 10)).Call(k2400, 10)})));
}

TEST_F(RunSequence, ASecondRunOnAnUnchangedLogRereadsOnlyTheLastMinute) {
  // The last minute holds a disconnect only, and an undated trailer follows:
  // nothing is counted again.
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 1, 5, 10, k2400);
  AddCall(log, 1, 6, 9, k9600);
  log.emplace_back("Log closed");
  WriteLog(log);
  Run();
  const Table once = Newest({Day(AfterCall(1, 5, 10)).Call(k2400, 10), Day(AfterCall(1, 6, 9)).Call(k9600, 9)});
  EXPECT_TRUE(HoldsTable(Stats(), once));
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), once));
}

TEST_F(RunSequence, ACallWithinTheLastMinuteIsCountedOnceHoweverManyRunsFindNothingNew) {
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 1, 5, 10, k2400);
  log.push_back(Stamp(1, 6, 9, 30) + " ANSWER 9600");
  log.push_back(Stamp(1, 6, 9, 30) + "   PASSWORD OK");
  log.push_back(Stamp(1, 6, 9, 30) + "   XMODEM TX: FILE.ZIP");
  WriteLog(log);
  Slot last = Day(" 1-06  9:30").Call(k9600, 9);
  last.Sent[kXmodem - 1] = 1;
  const Slot first = Day(AfterCall(1, 5, 10)).Call(k2400, 10);
  for (int run = 1; run <= 3; ++run) {
    Run();
    EXPECT_TRUE(HoldsTable(Stats(), Newest({first, last}))) << "run " << run;
  }

  // Without the resume record a run finds its start line again: the first
  // line of the kept minute, so the call and its file are counted again.
  std::remove(host_.PathOf("QZLOGPOS.1").c_str());
  Run();
  last.Call(k9600, 9);
  last.Sent[kXmodem - 1] = 2;
  EXPECT_TRUE(HoldsTable(Stats(), Newest({first, last})));
  Run();  // and that run wrote the record again
  EXPECT_TRUE(HoldsTable(Stats(), Newest({first, last})));
}

TEST_F(RunSequence, AnHour24LineAtTheEndDoesNotMakeTheNextRunReadItsDayAgain) {
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 1, 7, 10, k2400);
  log.emplace_back(" 1-07 24:33 ANSWER 9600");  // a call past midnight under the old date
  log.emplace_back(" 1-07 24:34   PASSWORD OK");
  log.emplace_back(" 1-07 24:50 DISCONNECT");
  WriteLog(log);
  Run();
  // Hour 24 is hour 0 of the same date, and so is the stamp kept.
  const Slot jan7 = Day(" 1-07  0:50").Call(k2400, 10).Call(k9600, 0);
  EXPECT_TRUE(HoldsTable(Stats(), Newest({jan7})));
  AddCall(log, 1, 8, 9, k14400);
  WriteLog(log);
  Run();
  const Slot jan8 = Day(AfterCall(1, 8, 9)).Call(k14400, 9);
  EXPECT_TRUE(HoldsTable(Stats(), Newest({jan7, jan8})));

  // Found again without the record, the start is the first line of January 7
  // not lower than " 1-07  0:50", its 10:00 ANSWER line: both its calls are
  // counted a second time.
  host_.Write("QZLOGDTA.1", EncodeStats(Newest({jan7})));
  std::remove(host_.PathOf("QZLOGPOS.1").c_str());
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Slot(jan7).Call(k2400, 10).Call(k9600, 0), jan8})));
}

TEST_F(RunSequence, ATransferBlockAndACallSplitAcrossRunsCountAsInOneRun) {
  const std::vector<std::string> pieces[] = {
      {"Log opened", " 1-05 10:00 ANSWER 2400", " 1-05 10:01   PASSWORD OK", " 1-05 10:02   XMODEM LOG",
       " 1-05 10:02   TX: A.ZIP"},  // the log ends inside a transfer block
      {" 1-05 10:03   RX: B.ZIP", " 1-05 10:03   XMODEM END", " 1-05 10:04   XMODEM TX: 2 FILES",
       " 1-05 10:30 DISCONNECT", " 1-05 11:00 ANSWER 9600", " 1-05 11:01   PASSWORD OK"},  // at a login
      {" 1-05 11:02   XMODEM RX: C.ZIP", " 1-05 11:03   XMODEM TX: D.ZIP", " 1-05 11:30 DISCONNECT"}};
  std::string log;
  for (const auto& piece : pieces) {
    log += CrLf(piece);
    host_.Write("QZ.LOG", log);
    Run();
  }
  // As one run over the whole log: A, B and the 2 files in the first call,
  // C and D in the second.
  Slot day = Day(" 1-05 11:30").Call(k2400, 10).Call(k9600, 11);
  day.Sent[kXmodem - 1] = 1 + 2 + 1;
  day.Received[kXmodem - 1] = 1 + 1;
  EXPECT_TRUE(HoldsTable(Stats(), Newest({day})));
}

TEST_F(RunSequence, ALineCaughtWhileTheHostWritesItIsReadAgainOnceWhole) {
  // The first run sees the password line without its end, as "PA": no login
  // yet. The next run reads the line again once it is whole.
  std::string log = CrLf({"Log opened", " 1-05 10:00 ANSWER 2400"}) + " 1-05 10:01   PA";
  host_.Write("QZ.LOG", log);
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day(" 1-05 10:01")})));
  log += "SSWORD OK\r";  // the carriage return now, its line feed with the next line
  host_.Write("QZ.LOG", log);
  Run();
  Slot day = Day(" 1-05 10:01").Call(k2400, 10);
  EXPECT_TRUE(HoldsTable(Stats(), Newest({day})));
  log += "\n 1-05 10:02   XMODEM TX: A.ZIP\r\n 1-05 10:30 DISCONNECT\r\n";
  host_.Write("QZ.LOG", log);
  Run();
  day.Stamp = AfterCall(1, 5, 10);
  day.Sent[kXmodem - 1] = 1;
  EXPECT_TRUE(HoldsTable(Stats(), Newest({day})));
}

TEST_F(RunSequence, ARecordThatIsNoRegularFileStopsTheRunAndStaysAsItIs) {
  QZ_SKIP_ON_WINDOWS("needs FIFOs (mkfifo)");
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 1, 5, 10, k2400);
  WriteLog(log);
  Run();
  const std::string stats = Stats();
  std::remove(host_.PathOf("QZLOGPOS.1").c_str());
  ASSERT_EQ(mkfifo(host_.PathOf("QZLOGPOS.1").c_str(), 0644), 0);  // never opened: a run would wait on it
  AddCall(log, 1, 5, 11, k9600);
  WriteLog(log);
  RunResult run = RunInHost(host_, kRunArguments);
  std::string name = StatsName();
  name.replace(name.size() - 10, 10, "QZLOGPOS.1");
  EXPECT_EQ(run.Output, "QZLOG Analyser v4.11\n\nUnable to read datafile: " + name + "\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(Stats(), stats);
  struct stat info {};
  ASSERT_EQ(lstat(host_.PathOf("QZLOGPOS.1").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(RunSequence, AnUndatedLineBeforeTheKeptStampIsNeverWhereALaterRunStarts) {
  // A sysop's note, a restart banner and modem noise, each sorting above
  // every stamp, stand between the calls; a call is added before each run.
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 1, 5, 10, k2400);
  log.emplace_back("=== new modem");
  log.emplace_back("ATZ");
  AddCall(log, 1, 5, 11, k9600);
  log.emplace_back("QZ restarted");
  WriteLog(log);
  Run();
  Slot day = Day(AfterCall(1, 5, 11)).Call(k2400, 10).Call(k9600, 11);
  EXPECT_TRUE(HoldsTable(Stats(), Newest({day})));
  for (int hour = 12; hour <= 15; ++hour) {
    AddCall(log, 1, 5, hour, k14400);
    WriteLog(log);
    Run();
    day.Call(k14400, hour).Stamp = AfterCall(1, 5, hour);
    EXPECT_TRUE(HoldsTable(Stats(), Newest({day}))) << "after the call at " << hour;
  }
}

TEST_F(RunSequence, ALogThatGrewMoreThan22DaysIsTakenInOverSeveralRuns) {
  auto log_to = [](int last_day) { return DailyCallLog(1, last_day, DateOf); };
  auto days = [](int first, int last) { return DailyCallSlots(first, last, DateOf); };

  WriteLog(log_to(2));
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), days(1, 2)));

  WriteLog(log_to(41));  // on to February 10
  Run();                 // from January 2 the window closes once January 24 is reached
  EXPECT_TRUE(HoldsTable(Stats(), days(1, 24)));
  EXPECT_EQ(host_.Read("QZLOGPOS.1").at(142), 1);  // its record says so, and is not gone on from
  Run();                                           // January 25 to February 10, from the start line found again
  EXPECT_TRUE(HoldsTable(Stats(), days(18, 41)));
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), days(18, 41)));
}

TEST_F(RunSequence, DayJumpsOfOneThreeAndMoreThanFiveDays) {
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 1, 1, 10, k2400);
  AddCall(log, 1, 2, 11, k9600);    // one day on
  AddCall(log, 1, 5, 12, k14400);   // three days on: two days without data between
  AddCall(log, 1, 15, 13, k16800);  // ten days on: taken as one
  WriteLog(log);
  Run();
  EXPECT_TRUE(HoldsTable(
      Stats(),
      Newest({Day(AfterCall(1, 1, 10)).Call(k2400, 10), Day(AfterCall(1, 2, 11)).Call(k9600, 11), Day(kNoData),
              Day(kNoData), Day(AfterCall(1, 5, 12)).Call(k14400, 12), Day(AfterCall(1, 15, 13)).Call(k16800, 13)})));
}

TEST_F(RunSequence, FirstDatedLineAtMidnightCountsItsCallAtHour0) {
  WriteLog({"Log opened", " 1-05 24:10 ANSWER 2400", " 1-05 24:10   PASSWORD OK", " 1-05 24:30 DISCONNECT"});
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day(" 1-05  0:30").Call(k2400, 0)})));
}

TEST_F(RunSequence, CountersAtTheirLimitsStayThere) {
  Table seeded = Newest({Day(" 1-05  9:00")});
  Slot& day = seeded[23];
  day.Speeds[k2400 - 1] = 32767;
  day.Hours[10] = 32767;
  day.Sent[kXmodem - 1] = 32767;
  day.Received[kXmodem - 1] = -32000;
  host_.Write("QZLOGDTA.1", EncodeStats(seeded));
  std::vector<std::string> log;
  AddCall(log, 1, 5, 10, k2400, {"XMODEM TX: 5 FILES", "XMODEM RX: -40000 FILES", "XMODEM TX: A.ZIP"});
  WriteLog(log);
  Run();
  day.Stamp = AfterCall(1, 5, 10);
  day.Received[kXmodem - 1] = -32768;
  EXPECT_TRUE(HoldsTable(Stats(), seeded));
}

// ---- Going on from the record ------------------------------------------

TEST_F(RunSequence, AResumedPasswordSearchThatFailsCompletesItsPassBeforeTheWindowIsTested) {
  // The line stamped October 31 moves the day on; the stamp goes back to
  // October 6, so the day reached lies 25 days past the kept stamp's day and
  // the window is closed for every later pass of the next run.
  const std::string run1 = CrLf({"10-06 10:00 a", "10-31 10:00 b", "10-06 10:02 ANSWER 2400", "x"});
  host_.Write("QZ.LOG", run1);
  Run();  // the log ends in a password search, one of its three lines read
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day(kBlank), Day("10-06 10:02")})));
  host_.Write("QZ.LOG", run1 + CrLf({"w", "y", "10-06 10:06 zz", "10-06 10:07 zz", "10-06 10:08 ANSWER 2400",
                                     "10-06 10:08   PASS", "10-06 10:09 DISCON", "10-06 11:00 ANSWER 9600",
                                     "10-06 11:01   PASS", "10-06 11:30 DISCON"}));
  Run();
  // The search fails at "y" and the scan goes on to the 10:08 login, whose
  // pass ends with the line after its password line; then the window closes.
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day(kBlank), Day("10-06 10:09").Call(k2400, 10)})));
}

TEST_F(RunSequence, AResumedPasswordSearchInANewLogThatFailsGoesOnToTheNextLogin) {
  WriteLog({"12-01 10:00 a", "12-01 10:01 b"});
  Run();
  const std::string run2 = CrLf({"12-30 10:00 ANSWER 2400", "x"});
  host_.Write("QZ.LOG", run2);  // a new log: December 1 closes, December 30 begins
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day("12-01 10:01"), Day("12-30 10:00")})));
  host_.Write("QZ.LOG", run2 + CrLf({"w", "y", "12-30 10:06 zz", "12-30 10:07 zz", "12-30 10:08 ANSWER 2400",
                                     "12-30 10:08   PASS", "12-30 10:09 DISCON"}));
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day("12-01 10:01"), Day("12-30 10:09").Call(k2400, 10)})));
}

TEST_F(RunSequence, AStartLineStillBeingWrittenIsLookedForAgainOnceWhole) {
  host_.Write("QZ.LOG", "12-05 10:00 x");
  Run();
  const Table blank;
  EXPECT_TRUE(HoldsTable(Stats(), blank));  // nothing read
  const std::string bulletin = host_.Read("9");
  Run();  // nothing new changes nothing
  EXPECT_TRUE(HoldsTable(Stats(), blank));
  EXPECT_EQ(host_.Read("9"), bulletin);
  host_.Write("QZ.LOG", "12-05 10:00 x\r\n12-06 10:00 y\r\n");
  Run();
  // As one first run over the log: the start line sets no stamp, so the
  // day it begins closes as it came, and December 6 takes the stamp.
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day(kBlank), Day("12-06 10:00")})));
}

TEST_F(RunSequence, ACallWhosePasswordLineEndsTheLogIsCountedOnThatLinesDay) {
  WriteLog({"12-05 23:59 ANSWER 2400", "12-05 23:59   PASS"});
  Run();  // counted as the log ends, on December 5
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day("12-05 23:59").Call(k2400, 23)})));
  WriteLog({"12-05 23:59 ANSWER 2400", "12-05 23:59   PASS", "12-06  0:01 DISCON"});
  Run();  // not again on December 6, where one run over this log would count it
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day("12-05 23:59").Call(k2400, 23), Day("12-06  0:01")})));
}

// ---- A new log -----------------------------------------------------------

// The day of a daily-call log on day n of the year, as its record keeps it.
Slot DailyCallSlot(int n) {
  return Day(AfterCall(DateOf(n).month, DateOf(n).day, HourOf(n))).Call(SpeedOf(n), HourOf(n));
}

struct NewLogCase {
  const char* name;
  int gap;        // days from the kept day, January 3, to the new log's first day
  int marked;     // days between them kept as days without data
  int read_days;  // of the new log's three days, those the run after it reads
};

class NewLog : public RunSequence, public ::testing::WithParamInterface<NewLogCase> {};

TEST_P(NewLog, ItsFirstDayFollowsTheKeptDayAsInOneLog) {
  const NewLogCase& c = GetParam();
  const int first = 3 + c.gap;
  WriteLog(DailyCallLog(1, 3, DateOf));
  Run();
  WriteLog(DailyCallLog(first, first + 2, DateOf));  // the host started a new log
  Run();
  std::vector<Slot> slots = {DailyCallSlot(1), DailyCallSlot(2), DailyCallSlot(3)};
  for (int k = 0; k < c.marked; ++k) slots.push_back(Day(kNoData));
  for (int n = first; n < first + c.read_days; ++n) slots.push_back(DailyCallSlot(n));
  EXPECT_TRUE(HoldsTable(Stats(), Newest(slots)));
  Run();  // the rest, if the window left any
  for (int n = first + c.read_days; n <= first + 2; ++n) slots.push_back(DailyCallSlot(n));
  EXPECT_TRUE(HoldsTable(Stats(), Newest(slots)));
}

INSTANTIATE_TEST_SUITE_P(DaysAfterTheKeptDay, NewLog,
                         ::testing::Values(NewLogCase{"NextDay", 1, 0, 3}, NewLogCase{"TwoDaysOn", 2, 1, 3},
                                           NewLogCase{"FiveDaysOn", 5, 4, 3}, NewLogCase{"SixDaysOnIsOneStep", 6, 0, 3},
                                           // 21 days on the window still counts from the kept day and
                                           // closes once January 25 is reached, after its first call.
                                           NewLogCase{"TwentyOneDaysOn", 21, 0, 2},
                                           // From 22 days on it counts from the new log's first day.
                                           NewLogCase{"TwentyTwoDaysOn", 22, 0, 3},
                                           NewLogCase{"ThirtyEightDaysOn", 38, 0, 3}),
                         [](const ::testing::TestParamInfo<NewLogCase>& info) { return std::string(info.param.name); });

TEST_F(RunSequence, ANewLogBeginning22DaysOrMoreAfterTheKeptDayIsReadInItsOwnWindow) {
  // January 1 to 3, then a new log from February 10 (day 41) to March 11 (day 70).
  WriteLog(DailyCallLog(1, 3, DateOf));
  Run();
  WriteLog(DailyCallLog(41, 70, DateOf));
  Run();  // the window counts from February 10: the run reads on to March 4 (day 63)
  std::vector<Slot> slots = {DailyCallSlot(3)};
  for (int n = 41; n <= 63; ++n) slots.push_back(DailyCallSlot(n));
  EXPECT_TRUE(HoldsTable(Stats(), Newest(slots)));
  Run();  // then on from March 4 as usual
  slots.clear();
  for (int n = 47; n <= 70; ++n) slots.push_back(DailyCallSlot(n));
  EXPECT_TRUE(HoldsTable(Stats(), Newest(slots)));
}

TEST_F(RunSequence, AHostThatStartsANewLogEveryDayMovesTheTableOnDayByDay) {
  // Two calls a day, a run after each; no log on January 4, nor from the 7th to the 12th.
  std::vector<Slot> slots;
  for (int day : {1, 2, 3, 5, 6, 13}) {
    std::vector<std::string> log = {"Log opened"};
    AddCall(log, 1, day, 9, k2400);
    WriteLog(log);
    Run();
    AddCall(log, 1, day, 15, k9600);
    WriteLog(log);
    Run();
    if (day == 5) slots.push_back(Day(kNoData));
    slots.push_back(Day(AfterCall(1, day, 15)).Call(k2400, 9).Call(k9600, 15));
    EXPECT_TRUE(HoldsTable(Stats(), Newest(slots))) << "after January " << day;
  }
}

TEST_F(RunSequence, ANewLogWhoseStartLineHasHour24KeepsItsStampAsHour0) {
  std::vector<std::string> log;
  AddCall(log, 1, 3, 10, k2400);
  WriteLog(log);
  Run();
  WriteLog({"Log opened", " 1-05 24:10 RING"});  // the start line is the log's last line
  Run();
  EXPECT_TRUE(
      HoldsTable(Stats(), Newest({Day(AfterCall(1, 3, 10)).Call(k2400, 10), Day(kNoData), Day(" 1-05  0:10")})));
}

TEST_F(RunSequence, AStartLineOfAnEarlierDayLeavesTheKeptDayBeingFilled) {
  std::vector<std::string> log;
  AddCall(log, 3, 5, 10, k2400);
  WriteLog(log);
  Run();
  // A month written "03" sorts above the kept stamp " 3-05 10:30", on March 4.
  WriteLog({"03-04 11:00 ANSWER 9600", "03-04 11:01   PASSWORD OK", "03-04 11:30 DISCONNECT"});
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), Newest({Day("03-04 11:30").Call(k2400, 10).Call(k9600, 11)})));
}

// ---- The turn of the year ------------------------------------------------

TEST_F(RunSequence, NewYearMovesOnOneDayWithinARun) {
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 12, 30, 10, k2400);
  AddCall(log, 12, 31, 11, k9600);
  AddCall(log, 1, 1, 12, k14400);
  AddCall(log, 1, 2, 13, k16800);
  WriteLog(log);
  Run();
  EXPECT_TRUE(HoldsTable(
      Stats(), Newest({Day(AfterCall(12, 30, 10)).Call(k2400, 10), Day(AfterCall(12, 31, 11)).Call(k9600, 11),
                       Day(AfterCall(1, 1, 12)).Call(k14400, 12), Day(AfterCall(1, 2, 13)).Call(k16800, 13)})));
}

TEST_F(RunSequence, TheReadingWindowClosesAcrossNewYear) {
  auto log_to = [](int last) { return DailyCallLog(0, last, FromDecember20); };
  auto days = [](int first, int last) { return DailyCallSlots(first, last, FromDecember20); };
  WriteLog(log_to(0));
  Run();
  WriteLog(log_to(31));  // December 20 to January 20
  Run();                 // 22 days past December 20: January 11
  EXPECT_TRUE(HoldsTable(Stats(), days(0, 22)));
  Run();
  EXPECT_TRUE(HoldsTable(Stats(), days(8, 31)));
}

TEST_F(RunSequence, ALogHoldingBothYearsGoesOnFromTheStampInTheNewYear) {
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 12, 30, 10, k2400);
  AddCall(log, 12, 31, 11, k9600);
  AddCall(log, 1, 1, 12, k14400);
  WriteLog(log);
  Run();
  AddCall(log, 1, 2, 13, k16800);
  AddCall(log, 1, 3, 14, k2400);
  WriteLog(log);
  Run();  // not from the December lines, which sort above " 1-01"
  EXPECT_TRUE(HoldsTable(Stats(),
                         Newest({Day(AfterCall(12, 30, 10)).Call(k2400, 10), Day(AfterCall(12, 31, 11)).Call(k9600, 11),
                                 Day(AfterCall(1, 1, 12)).Call(k14400, 12), Day(AfterCall(1, 2, 13)).Call(k16800, 13),
                                 Day(AfterCall(1, 3, 14)).Call(k2400, 14)})));
}

TEST_F(RunSequence, ANewLogOfTheNewYearStartsAtItsFirstDatedLine) {
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 12, 30, 10, k2400);
  AddCall(log, 12, 31, 11, k9600);
  WriteLog(log);
  Run();
  log = {"Log opened"};
  AddCall(log, 1, 1, 12, k14400);
  AddCall(log, 1, 2, 13, k16800);
  WriteLog(log);
  Run();  // December 31 closes, and January 1 is the next day, as in one log
  EXPECT_TRUE(HoldsTable(
      Stats(), Newest({Day(AfterCall(12, 30, 10)).Call(k2400, 10), Day(AfterCall(12, 31, 11)).Call(k9600, 11),
                       Day(AfterCall(1, 1, 12)).Call(k14400, 12), Day(AfterCall(1, 2, 13)).Call(k16800, 13)})));
}

TEST_F(RunSequence, ALogMoreThanHalfAYearAwayIsNotRead) {
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 12, 30, 10, k2400);
  AddCall(log, 12, 31, 11, k9600);
  WriteLog(log);
  Run();
  const std::string before = Stats();
  log = {"Log opened"};
  AddCall(log, 7, 10, 12, k14400);  // 174 days back, or 191 on
  WriteLog(log);
  Run();
  EXPECT_EQ(Stats(), before);
}

// ---- A start date --------------------------------------------------------

// The bulletin files a run leaves, by name.
std::vector<std::pair<std::string, std::string>> Bulletins(const TempDir& host) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : {"1", "1.CBS", "2", "2.CBS", "3", "3.CBS", "4", "4.CBS"}) {
    files.emplace_back(name, host.Exists(name) ? host.Read(name) : "(missing)");
  }
  return files;
}

const std::vector<std::string> kAllBulletins = {"/U:1", "/D:2", "/P:3", "/S:4"};

struct StartDateCase {
  const char* name;
  const char* date;
  int first_day;  // of January: the log's lines from that day on are read
};

class StartDate : public ::testing::TestWithParam<StartDateCase> {};

std::vector<std::string> StartDateLog(int first_day) {
  std::vector<std::string> log = {"Log opened"};
  if (first_day <= 7) AddCall(log, 1, 7, 10, k2400, {"XMODEM TX: A.ZIP"});
  if (first_day <= 8) AddCall(log, 1, 8, 11, k9600, {"XMODEM RX: B.ZIP"});
  AddCall(log, 1, 9, 12, k14400);
  return log;
}

TEST_P(StartDate, ReadsFromTheDateIntoAResetTableAndNeverWritesTheStatisticsFile) {
  // What the run must show: a first run over the log from that day on.
  TempDir reference;
  reference.Write("QZ.CNF", StandardConfig());
  reference.Write("QZ.LOG", CrLf(StartDateLog(GetParam().first_day)));
  RunResult first = RunInHost(reference, kAllBulletins);
  ASSERT_EQ(first.Output, kCompleteRunOutput);
  Slot jan7 = Day(AfterCall(1, 7, 10)).Call(k2400, 10);
  jan7.Sent[kXmodem - 1] = 1;
  Slot jan8 = Day(AfterCall(1, 8, 11)).Call(k9600, 11);
  jan8.Received[kXmodem - 1] = 1;
  const Slot jan9 = Day(AfterCall(1, 9, 12)).Call(k14400, 12);
  EXPECT_TRUE(HoldsTable(reference.Read("QZLOGDTA.1"),
                         GetParam().first_day <= 7 ? Newest({jan7, jan8, jan9}) : Newest({jan8, jan9})));

  // Without a statistics file, and with one (which the table ignores).
  for (bool with_file : {false, true}) {
    TempDir host;
    host.Write("QZ.CNF", StandardConfig());
    host.Write("QZ.LOG", CrLf(StartDateLog(1)));
    std::string old_file;
    if (with_file) {
      Table seeded = Newest({Day(" 1-06 10:00").Call(k2400, 3)});
      seeded[0].Call(k16800, 5);
      old_file = EncodeStats(seeded);
      host.Write("QZLOGDTA.1", old_file);
    }
    std::vector<std::string> arguments = kAllBulletins;
    arguments.push_back(std::string("/SD:") + GetParam().date);
    RunResult run = RunInHost(host, arguments);
    EXPECT_EQ(run.Output, kCompleteRunOutput);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(Bulletins(host), Bulletins(reference)) << (with_file ? "with" : "without") << " a statistics file";
    EXPECT_EQ(host.Exists("QZLOGDTA.1"), with_file);
    if (with_file) {
      EXPECT_EQ(host.Read("QZLOGDTA.1"), old_file);
    }
    EXPECT_EQ(host.List().size(), 2u + 8u + 1u + (with_file ? 1u : 0u));  // the bulletins' lock file too
  }
}

INSTANTIATE_TEST_SUITE_P(AroundTheFirstDatedLine, StartDate,
                         ::testing::Values(StartDateCase{"BeforeIt", "01-05", 7}, StartDateCase{"OnItsDay", "01-07", 7},
                                           StartDateCase{"AfterIt", "01-08", 8}),
                         [](const ::testing::TestParamInfo<StartDateCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(StartDateWindow, ReadsTwentyTwoDaysFromTheDate) {
  auto log_to = [](int last_day) { return DailyCallLog(1, last_day, DateOf); };  // January 1 on
  TempDir reference;  // the log up to the day the window closes on
  reference.Write("QZ.CNF", StandardConfig());
  reference.Write("QZ.LOG", CrLf(log_to(23)));
  ASSERT_EQ(RunInHost(reference, kAllBulletins).Output, kCompleteRunOutput);

  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  host.Write("QZ.LOG", CrLf(log_to(31)));
  std::vector<std::string> arguments = kAllBulletins;
  arguments.emplace_back("/SD:01-01");
  RunResult run = RunInHost(host, arguments);
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(Bulletins(host), Bulletins(reference));
  EXPECT_FALSE(host.Exists("QZLOGDTA.1"));
}

// ---- Damaged and foreign statistics files, and a bad log line ------------

TEST_F(RunSequence, AShortStatisticsFileStopsTheRunAndIsLeftUntouched) {
  std::vector<std::string> log;
  AddCall(log, 1, 5, 10, k2400);
  WriteLog(log);
  for (std::size_t size : {std::size_t{0}, std::size_t{100}, kStatsFileBytes - 1}) {
    const std::string damaged(size, 'x');
    host_.Write("QZLOGDTA.1", damaged);
    RunResult run = RunInHost(host_, kRunArguments);
    EXPECT_EQ(run.Output, "QZLOG Analyser v4.11\n\nUnable to read datafile: " + StatsName() + "\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Stats(), damaged);
    EXPECT_EQ(host_.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGLCK.1", "QZLOGLCK.BUL"}));
  }
}

TEST_F(RunSequence, AForeignStatisticsFileLoadsAsData) {
  std::mt19937 random(1990);
  std::string foreign(kStatsFileBytes, '\0');
  for (char& byte : foreign) byte = static_cast<char>(random() & 0xFF);
  foreign[23 * kStatsSlotBytes] = static_cast<char>(200);  // slot 24's stamp: 11 of its bytes
  foreign[5 * kStatsSlotBytes] = 3;                        // slot 6's stamp: 3 of them
  host_.Write("QZLOGDTA.1", foreign);
  WriteLog({});
  Run();
  // Nothing read: the table goes back as it came, with the stamps cut to 11
  // and the bytes after each stamp written as zeros.
  EXPECT_TRUE(HoldsTable(Stats(), DecodeStats(foreign)));
  EXPECT_EQ(DecodeStats(foreign)[23].Stamp, foreign.substr(23 * kStatsSlotBytes + 1, 11));
  EXPECT_EQ(DecodeStats(foreign)[5].Stamp.size(), 3u);
}

TEST_F(RunSequence, AStatisticsFileThatCannotBeReplacedStopsTheRunBeforeAnyBulletin) {
  std::vector<std::string> log;
  AddCall(log, 1, 5, 10, k2400);
  WriteLog(log);
  host_.MakeDir("QZLOGDTA.1");  // cannot be opened (a reset table), nor replaced
  RunResult run = RunInHost(host_, kRunArguments);
  EXPECT_EQ(run.Output, std::string(kCompleteRunOutput) + "\nUnable to save datafile: " + StatsName() + "\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGLCK.1", "QZLOGLCK.BUL"}));
  EXPECT_TRUE(host_.List("QZLOGDTA.1").empty());
}

TEST_F(RunSequence, AWriteProtectedStatisticsFileIsNeitherLoadedNorReplaced) {
  if (!WriteProtectionHolds()) GTEST_SKIP() << "as root nothing is write-protected";
  std::vector<std::string> log;
  AddCall(log, 1, 5, 10, k2400);
  WriteLog(log);
  const std::string old_file = EncodeStats(Newest({Day(" 1-04 10:00").Call(k9600, 3)}));
  host_.Write("QZLOGDTA.1", old_file);
  chmod(host_.PathOf("QZLOGDTA.1").c_str(), 0444);
  RunResult run = RunInHost(host_, kRunArguments);
  EXPECT_EQ(run.Output, std::string(kCompleteRunOutput) + "\nUnable to save datafile: " + StatsName() + "\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(Stats(), old_file);
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGLCK.1", "QZLOGLCK.BUL"}));
}

TEST_F(RunSequence, AnInvalidLineStopsTheRunWithTheStatisticsFileUnchanged) {
  std::vector<std::string> log = {"Log opened"};
  AddCall(log, 1, 5, 10, k2400);
  WriteLog(log);
  Run();
  const std::string saved = Stats();
  const std::string bulletin = host_.Read("9");

  for (const char* hour : {"1x", "25", " -"}) {
    std::vector<std::string> grown = log;
    const std::string bad = std::string(" 1-06 ") + hour + ":00 ANSWER 2400";
    grown.push_back(bad);
    grown.push_back(" 1-06 10:01   PASSWORD OK");
    grown.push_back(" 1-06 10:30 DISCONNECT");
    WriteLog(grown);
    RunResult run = RunInHost(host_, kRunArguments);
    EXPECT_EQ(run.Output, std::string("QZLOG Analyser v4.11\nScanning LOG file. Please wait...\n"
                                      "Reading LOG file. Please wait...\n\nInvalid line in LOG file: ") +
                              bad + "\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Stats(), saved);
    EXPECT_EQ(host_.Read("9"), bulletin);
  }
}

TEST_F(RunSequence, AnInvalidLineInAFirstRunWritesNothing) {
  WriteLog({" 1-05 ab:00 ANSWER 2400", " 1-05 10:01   PASSWORD OK"});
  RunResult run = RunInHost(host_, kRunArguments);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG", "QZLOGLCK.1", "QZLOGLCK.BUL"}));
}

}  // namespace
}  // namespace qz::testing
