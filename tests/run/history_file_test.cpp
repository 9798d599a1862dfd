// The history file end to end through the real binary: its bytes after runs
// on dates the test pins (under faketime), across New Year and over a first
// run whose log is longer than the table; a history that cannot be read as
// the tool writes it, left as it was while everything else is written; one
// that cannot be written, which stops the run before the statistics file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/host_fixture.h"
#include "support/hostile_host.h"
#include "support/pinned_date.h"
#include "support/posix_only.h"
#include "support/prepared_host.h"

namespace qz::testing {
namespace {

namespace fs = std::filesystem;

// The header of the standard QZ.CNF's labels: E0 is ZMODEM, the other
// external protocols go by their keys, then the host's own ten.
const std::string kHeader =
    "date,hour_00,hour_01,hour_02,hour_03,hour_04,hour_05,hour_06,hour_07,hour_08,hour_09,hour_10,hour_11,hour_12,"
    "hour_13,hour_14,hour_15,hour_16,hour_17,hour_18,hour_19,hour_20,hour_21,hour_22,hour_23,speed_16800,speed_14400,"
    "speed_12000,speed_9600,speed_7200,speed_4800,speed_2400,speed_1200,speed_600,speed_300,sent_ZMODEM,received_"
    "ZMODEM,sent_E1,received_E1,sent_E2,received_E2,sent_E3,received_E3,sent_E4,received_E4,sent_E5,received_E5,"
    "sent_E6,received_E6,sent_E7,received_E7,sent_E8,received_E8,sent_E9,received_E9,sent_EA,received_EA,sent_EB,"
    "received_EB,sent_EC,received_EC,sent_EE,received_EE,sent_EF,received_EF,sent_EG,received_EG,sent_EH,received_"
    "EH,sent_EI,received_EI,sent_XMODEM,received_XMODEM,sent_WXMODM,received_WXMODM,sent_YMODEM,received_YMODEM,"
    "sent_YMDM-G,received_YMDM-G,sent_BYMODM,received_BYMODM,sent_TELINK,received_TELINK,sent_1kTLNK,received_"
    "1kTLNK,sent_MEGLNK,received_MEGLNK,sent_SEALNK,received_SEALNK,sent_MODEM7,received_MODEM7\r\n";

// A day's line: the date and the 90 counters, "0" but for the fields given
// by number (1 to 24 hours 0 to 23, 25 to 34 the speeds from 16800, then
// each protocol's sent and received: ZMODEM 35 and 36, XMODEM 71 and 72).
std::string Line(const std::string& date, const std::vector<std::pair<int, int>>& fields = {}) {
  std::vector<std::string> counters(90, "0");
  for (const auto& [field, count] : fields) counters[static_cast<std::size_t>(field - 1)] = std::to_string(count);
  std::string line = date;
  for (const std::string& counter : counters) line += "," + counter;
  return line + "\r\n";
}

constexpr int kHour10 = 11;
constexpr int kHour22 = 23;
constexpr int kSpeed14400 = 26;
constexpr int kSpeed2400 = 31;
constexpr int kZmodemSent = 35;
constexpr int kXmodemReceived = 72;

// The run on a date: the clock faked to noon of it.
RunResult RunOn(const TempDir& host, const std::string& date, const std::vector<std::string>& arguments) {
  return RunOnDate(date, QZ_BINARY, arguments, {{"QZPATH", host.Path()}}, host.Path());
}

// A call at five past the hour, and a transfer line in it when one is given.
void AddCall(std::vector<std::string>& log, const std::string& day, const std::string& hour, const char* speed,
             const std::string& transfer = "") {
  log.push_back(day + " " + hour + ":05 ANSWER " + speed);
  log.push_back(day + " " + hour + ":05   PASS");
  if (!transfer.empty()) log.push_back(day + " " + hour + ":10   " + transfer);
  log.push_back(day + " " + hour + ":30 DISCON");
}

TEST(HistoryFile, DaysAcrossNewYearAreDatedFromTheRunsDateAndRewrittenInPlace) {
  SKIP_UNLESS_DATE_PINNED();
  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  std::vector<std::string> log;
  AddCall(log, "12-30", "10", "2400");
  AddCall(log, "12-31", "22", "14400", "ZMODEM TX: 3 FILES");
  AddCall(log, " 1-02", "10", "2400");
  host.Write("QZ.LOG", CrLf(log));
  RunResult first = RunOn(host, "2027-01-02", {"/U:3"});
  EXPECT_EQ(first.Output, kCompleteRunOutput);
  // 1 January passed without a line: a day of zeros.
  const std::string dec30 = Line("2026-12-30", {{kHour10, 1}, {kSpeed2400, 1}});
  const std::string dec31 = Line("2026-12-31", {{kHour22, 1}, {kSpeed14400, 1}, {kZmodemSent, 3}});
  EXPECT_EQ(host.Read("QZLOGHIS.1"),
            kHeader + dec30 + dec31 + Line("2027-01-01") + Line("2027-01-02", {{kHour10, 1}, {kSpeed2400, 1}}));

  // A later run after one more call on 2 January, days later: the day's line
  // is replaced, every other stays, nothing is counted twice.
  AddCall(log, " 1-02", "22", "2400", "XMODEM RX: 2 FILES");
  host.Write("QZ.LOG", CrLf(log));
  RunResult second = RunOn(host, "2027-01-05", {"/U:3"});
  EXPECT_EQ(second.Output, kCompleteRunOutput);
  const std::string jan2 = Line("2027-01-02", {{kHour10, 1}, {kHour22, 1}, {kSpeed2400, 2}, {kXmodemReceived, 2}});
  EXPECT_EQ(host.Read("QZLOGHIS.1"), kHeader + dec30 + dec31 + Line("2027-01-01") + jan2);

  // A "/SD:" run neither reads nor writes it: one it could not read stops
  // nothing, and none is made where there is none.
  host.Write("QZLOGHIS.1", "edited");
  RunResult report = RunOn(host, "2027-01-05", {"/U:3", "/SD:12-31"});
  EXPECT_EQ(report.Output, kCompleteRunOutput);
  EXPECT_EQ(report.ExitCode, 0);
  EXPECT_EQ(host.Read("QZLOGHIS.1"), "edited");
  fs::remove(host.PathOf("QZLOGHIS.1"));
  EXPECT_EQ(RunOn(host, "2027-01-05", {"/U:3", "/SD:12-31"}).Output, kCompleteRunOutput);
  EXPECT_FALSE(host.Exists("QZLOGHIS.1"));
}

// A first run over a log longer than the table: the days that leave it while
// the run reads are in the history too, and a jump of more than five days is
// one day of the table, dated by its stamp.
TEST(HistoryFile, AFirstRunOverALongLogGivesEveryDay) {
  SKIP_UNLESS_DATE_PINNED();
  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  std::vector<std::string> log;
  std::string expected = kHeader;
  for (int day = 1; day <= 30; ++day) {
    const std::string text = (day < 10 ? "11-0" : "11-") + std::to_string(day);
    AddCall(log, text, "10", "2400");
    expected += Line("2026-" + text, {{kHour10, 1}, {kSpeed2400, 1}});
  }
  AddCall(log, " 1-05", "22", "14400");
  AddCall(log, " 1-06", "10", "2400");
  host.Write("QZ.LOG", CrLf(log));
  expected += Line("2027-01-05", {{kHour22, 1}, {kSpeed14400, 1}});
  expected += Line("2027-01-06", {{kHour10, 1}, {kSpeed2400, 1}});
  RunResult run = RunOn(host, "2027-01-06", {"/U:3"});
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(host.Read("QZLOGHIS.1"), expected);
}

// ---------------------------------------------------------------------------
// Histories that cannot be read, and one that cannot be written

const std::vector<std::string> kAllButTheHistory = {"DATA/QZLOGDTA.1", "DATA/QZLOGPOS.1", "BULL/3", "BULL/3.CBS",
                                                    "BULL/5",          "BULL/5.CBS",      "BULL/7", "BULL/7.CBS"};
const std::vector<std::string> kNothingWritten = {};
const std::string kCannotRead = Output("\nUnable to read history: DATA\\QZLOGHIS.1\n");
const std::string kCannotSave = Output("\nUnable to save datafile: DATA\\QZLOGHIS.1\n");
const char* const kHistory = "DATA/QZLOGHIS.1";

struct HistoryCase {
  const char* Name;
  void (*Make)(const TempDir& host);
  const std::string* ExpectedOutput;
  const std::vector<std::string>* Written;  // the rest as it was
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

void Edit(const TempDir& host, const std::string& from, const std::string& to) {
  host.Write(kHistory, Replaced(host.Read(kHistory), from, to));
}

void DoAsNobody(const TempDir& host, const std::vector<std::string>& command) {
  RunResult done = RunCommand(AsNobody(command), {}, host.Path());
  ASSERT_EQ(done.ExitCode, 0) << command.back() << ": " << done.Output;
}

// The host and its data directory open to every account, as where the
// board's doors share them.
void OpenToOthers(const TempDir& host) {
  fs::permissions(host.Path(), fs::perms::all);
  fs::permissions(host.PathOf("DATA"), fs::perms::all);
}

void RunHistoryCase(const HistoryCase& c, User user) {
  SCOPED_TRACE(c.Name);
  PreparedHost host(user);
  host.RunFirstAndGrowLog();
  c.Make(host.Host());
  Snapshot before = TakeSnapshot(host.Host());
  RunResult run = host.Run(kBulletins);
  EXPECT_EQ(run.Output, *c.ExpectedOutput);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(Differences(Expected(before, *c.Written), TakeSnapshot(host.Host())), std::vector<std::string>{});
}

TEST(HistoryFile, AHistoryThatCannotBeReadIsLeftAsItWasAndEverythingElseWritten) {
  const HistoryCase cases[] = {
      {"a counter edited", [](const TempDir& host) { Edit(host, ",1,", ",one,"); }, &kCannotRead, &kAllButTheHistory},
      {"a column renamed", [](const TempDir& host) { Edit(host, "hour_00", "Hour 0"); }, &kCannotRead,
       &kAllButTheHistory},
      {"LF line ends",
       [](const TempDir& host) {
         std::string text = host.Read(kHistory);
         std::erase(text, '\r');
         host.Write(kHistory, text);
       },
       &kCannotRead, &kAllButTheHistory},
      {"a date out of order",
       [](const TempDir& host) { host.Write(kHistory, host.Read(kHistory) + Line("2001-01-01")); }, &kCannotRead,
       &kAllButTheHistory},
      {"a number out of range", [](const TempDir& host) { Edit(host, ",1,", ",40000,"); }, &kCannotRead,
       &kAllButTheHistory},
      {"an empty file", [](const TempDir& host) { host.Write(kHistory, ""); }, &kCannotRead, &kAllButTheHistory},
      {"a directory in its place",
       [](const TempDir& host) {
         fs::remove(host.PathOf(kHistory));
         host.MakeDir(kHistory);
       },
       &kCannotRead, &kAllButTheHistory},
  };
  for (const HistoryCase& c : cases) RunHistoryCase(c, User::kRoot);
}

TEST(HistoryFile, AFifoInTheHistorysPlaceIsNeverOpened) {
  QZ_SKIP_ON_WINDOWS("FIFOs (mkfifo)");
  RunHistoryCase({"a FIFO in its place, never opened",
                  [](const TempDir& host) {
                    fs::remove(host.PathOf(kHistory));
                    ASSERT_EQ(mkfifo(host.PathOf(kHistory).c_str(), 0644), 0);
                  },
                  &kCannotRead, &kAllButTheHistory},
                 User::kRoot);
}

TEST(HistoryFile, AnotherUsersLinkOrAWriteProtectedHistoryIsNeverReplaced) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  const HistoryCase planted[] = {
      {"a link another user put in its place",
       [](const TempDir& host) {
         fs::rename(host.PathOf(kHistory), host.PathOf("DATA/HISTORY.OLD"));
         OpenToOthers(host);
         DoAsNobody(host, {"/bin/ln", "-s", "HISTORY.OLD", host.PathOf(kHistory)});
       },
       &kCannotRead, &kAllButTheHistory},
      {"a link another user put under a lower-case name before there was a history",
       [](const TempDir& host) {
         fs::remove(host.PathOf(kHistory));
         OpenToOthers(host);
         DoAsNobody(host, {"/bin/ln", "-s", "/etc/hostname", host.PathOf("DATA/qzloghis.1")});
       },
       &kCannotRead, &kAllButTheHistory},
  };
  for (const HistoryCase& c : planted) RunHistoryCase(c, User::kRoot);
  using P = fs::perms;
  const HistoryCase protected_files[] = {
      {"write-protected: the run stops before the record and the statistics file",
       [](const TempDir& host) { fs::permissions(host.PathOf(kHistory), P::owner_read, fs::perm_options::replace); },
       &kCannotSave, &kNothingWritten},
      {"writable but not readable: never replaced",
       [](const TempDir& host) { fs::permissions(host.PathOf(kHistory), P::owner_write, fs::perm_options::replace); },
       &kCannotRead, &kAllButTheHistory},
  };
  for (const HistoryCase& c : protected_files) RunHistoryCase(c, User::kNobody);
}

}  // namespace
}  // namespace qz::testing
