// Faults a sysop meets, end to end through the real binary: a missing or
// unreadable DataDir or BulletinDir, a statistics file or bulletin that may
// not be written, a full disk, a log that cannot be opened, a log that grows
// while it is read. Each run must print the exact message, end with the exact
// exit code, and leave every file whole: what the run did not get to write is
// byte-identical to what was there before, what it wrote equals a run without
// the fault, and no temporary file is left anywhere.
//
// The hosts keep the log in LOGS, the statistics file in DATA and the
// bulletins in BULL, so every file name a message shows is short and fixed.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/host_fixture.h"
#include "support/hostile_host.h"
#include "support/prepared_host.h"
#include "support/stats_file_bytes.h"

extern char** environ;

namespace qz::testing {
namespace {

namespace fs = std::filesystem;

TEST(FaultInjectionReference, TheSecondRunWouldRewriteTheStatisticsFileAndEveryBulletin) {
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  Snapshot before = TakeSnapshot(host.Host());
  std::vector<std::string> changed = Differences(before, ReferenceAfterSecondRun());
  EXPECT_EQ(changed,
            (std::vector<std::string>{"changed BULL/3", "changed BULL/3.CBS", "changed BULL/5", "changed BULL/5.CBS",
                                      "changed BULL/7", "changed BULL/7.CBS", "changed DATA/QZLOGDTA.1",
                                      "changed DATA/QZLOGHIS.1", "changed DATA/QZLOGPOS.1"}));
}

// A fault set up on the prepared host after its good run, and what must follow.
struct FaultCase {
  const char* Name;
  void (*Inject)(const TempDir& host);
  std::string_view ExpectedOutput;
  int ExitCode;
  const std::vector<std::string>* Written;  // files the run gets to write before it stops
};

void Chmod(const TempDir& host, const char* relative, fs::perms perms) {
  fs::permissions(host.PathOf(relative), perms, fs::perm_options::replace);
}

void RunFaultCase(const FaultCase& fault, User user) {
  SCOPED_TRACE(fault.Name);
  PreparedHost host(user);
  host.RunFirstAndGrowLog();
  fault.Inject(host.Host());
  Snapshot before = TakeSnapshot(host.Host());
  RunResult run = host.Run(kBulletins);
  EXPECT_EQ(run.Output, fault.ExpectedOutput);
  EXPECT_EQ(run.ExitCode, fault.ExitCode);
  EXPECT_EQ(Differences(Expected(before, *fault.Written), TakeSnapshot(host.Host())), std::vector<std::string>{});
}

const std::vector<std::string> kNothing = {};
const std::string kCannotSave = Output("\nUnable to save datafile: DATA\\QZLOGDTA.1\n");
const std::string kCannotSaveRecord = Output("\nUnable to save datafile: DATA\\QZLOGPOS.1\n");
const std::string kCannotReadStats = "QZLOG Analyser v4.11\n\nUnable to read datafile: DATA\\QZLOGDTA.1\n";
const std::string kCannotReadRecord = "QZLOG Analyser v4.11\n\nUnable to read datafile: DATA\\QZLOGPOS.1\n";
const std::string kCannotWrite3 = Output("\nUnable to write file: BULL\\3\n");

TEST(FaultInjection, MissingDataOrBulletinDirectory) {
  const FaultCase cases[] = {
      {"DataDir missing: the table starts reset, the save fails and no bulletin is written",
       [](const TempDir& host) { fs::remove_all(host.PathOf("DATA")); }, kCannotSave, 1, &kNothing},
      {"BulletinDir missing: the statistics file is saved, the first bulletin fails",
       [](const TempDir& host) { fs::remove_all(host.PathOf("BULL")); }, kCannotWrite3, 1, &kStats},
  };
  for (const FaultCase& fault : cases) RunFaultCase(fault, User::kRoot);
}

TEST(FaultInjection, UnreadableOrWriteProtectedFilesForAnUnprivilegedUser) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to run as an unprivileged user";
  using P = fs::perms;
  const std::string write5 = Output("\nUnable to write file: BULL\\5\n");
  const std::string write5cbs = Output("\nUnable to write file: BULL\\5.CBS\n");
  const FaultCase cases[] = {
      {"DataDir unreadable", [](const TempDir& host) { Chmod(host, "DATA", P::none); }, kCannotSave, 1, &kNothing},
      {"DataDir not writable", [](const TempDir& host) { Chmod(host, "DATA", P::owner_read | P::owner_exec); },
       kCannotSave, 1, &kNothing},
      {"statistics file write-protected",
       [](const TempDir& host) { Chmod(host, "DATA/QZLOGDTA.1", P::owner_read | P::group_read | P::others_read); },
       kCannotSave, 1, &kNothing},
      {"resume record write-protected: the run stops before the statistics file is replaced",
       [](const TempDir& host) { Chmod(host, "DATA/QZLOGPOS.1", P::owner_read | P::group_read | P::others_read); },
       kCannotSaveRecord, 1, &kNothing},
      {"statistics file writable but not readable: never replaced by a table of the log alone",
       [](const TempDir& host) { Chmod(host, "DATA/QZLOGDTA.1", P::owner_write | P::group_write | P::others_write); },
       kCannotReadStats, 1, &kNothing},
      {"resume record writable but not readable: never taken for a missing one",
       [](const TempDir& host) { Chmod(host, "DATA/QZLOGPOS.1", P::owner_write | P::group_write | P::others_write); },
       kCannotReadRecord, 1, &kNothing},
      {"BulletinDir unreadable", [](const TempDir& host) { Chmod(host, "BULL", P::none); }, kCannotWrite3, 1, &kStats},
      {"BulletinDir not writable", [](const TempDir& host) { Chmod(host, "BULL", P::owner_read | P::owner_exec); },
       kCannotWrite3, 1, &kStats},
      {"second bulletin write-protected: the first stays written, the later ones untouched",
       [](const TempDir& host) { Chmod(host, "BULL/5", P::owner_read); }, write5, 1, &kStatsAnd3},
      {"ANSI file of the second bulletin write-protected: its plain file is already written",
       [](const TempDir& host) { Chmod(host, "BULL/5.CBS", P::owner_read); }, write5cbs, 1, &kStatsAnd3And5},
      {"log unreadable: a configuration fault", [](const TempDir& host) { Chmod(host, "LOGS/QZ.LOG", P::none); },
       "QZLOG Analyser v4.11\nScanning LOG file. Please wait...\n\n[CNF10] Cannot open file: LOGS\\QZ.LOG\n", 0,
       &kNothing},
  };
  for (const FaultCase& fault : cases) RunFaultCase(fault, User::kNobody);
}

TEST(FaultInjection, FullDiskWhileTheStatisticsFileIsWritten) {
  PreparedHost host(User::kRoot, {"DATA"});
  std::string why;
  if (!host.Ready(why)) GTEST_SKIP() << why;
  host.RunFirstAndGrowLog();
  host.Disk(0).Fill();
  Snapshot before = TakeSnapshot(host.Host());
  ASSERT_TRUE(before.contains("DATA/FILLER"));
  RunResult run = host.Run(kBulletins);
  EXPECT_EQ(run.Output, kCannotSave);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
}

// Room for the new statistics file beside the old, but not for the history
// or the record too: both must be on the disk before the statistics file is
// replaced, so the run stops at the first that does not fit with nothing
// replaced.
TEST(FaultInjection, FullDiskWhileTheHistoryOrTheRecordIsWritten) {
  struct Case {
    const char* Name;
    off_t Free;
    const std::string* Output;
  };
  const std::string cannot_save_history = Output("\nUnable to save datafile: DATA\\QZLOGHIS.1\n");
  const Case cases[] = {
      {"the two pages of 4608 bytes: the history does not fit", 8192, &cannot_save_history},
      {"and the history's page: the record does not fit", 12288, &kCannotSaveRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PreparedHost host(User::kRoot, {"DATA"});
    std::string why;
    if (!host.Ready(why)) GTEST_SKIP() << why;
    host.RunFirstAndGrowLog();
    ASSERT_LT(host.Host().Read("DATA/QZLOGHIS.1").size(), 4096U);
    host.Disk(0).Fill();
    host.Disk(0).Free(c.Free);
    Snapshot before = TakeSnapshot(host.Host());
    RunResult run = host.Run(kBulletins);
    EXPECT_EQ(run.Output, *c.Output);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
  }
}

TEST(FaultInjection, FullDiskWhileABulletinIsWritten) {
  PreparedHost host(User::kRoot, {"BULL"});
  std::string why;
  if (!host.Ready(why)) GTEST_SKIP() << why;
  host.RunFirstAndGrowLog();
  host.Disk(0).Fill();
  Snapshot before = TakeSnapshot(host.Host());
  RunResult run = host.Run(kBulletins);
  EXPECT_EQ(run.Output, kCannotWrite3);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(Differences(Expected(before, kStats), TakeSnapshot(host.Host())), std::vector<std::string>{});
}

TEST(FaultInjection, LogThatIsADirectoryIsAConfigurationFault) {
  struct Case {
    const char* Name;
    const char* Directory;  // made where the log is looked for
    std::vector<std::string> Arguments;
    std::string_view Message;
  };
  const Case cases[] = {
      {"QZ.LOG in LogDir is a directory", "LOGS/QZ.LOG", kBulletins, "[CNF10] Cannot open file: LOGS\\QZ.LOG"},
      {"/L: names a directory", "ARCHIVE", {"/U:3", "/L:ARCHIVE"}, "[CNF10] Cannot open file: ARCHIVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PreparedHost host(User::kRoot);
    host.RunFirstAndGrowLog();
    fs::remove_all(host.Host().PathOf(c.Directory));
    host.Host().MakeDir(c.Directory);
    Snapshot before = TakeSnapshot(host.Host());
    RunResult run = host.Run(c.Arguments);
    EXPECT_EQ(run.Output,
              "QZLOG Analyser v4.11\nScanning LOG file. Please wait...\n\n" + std::string(c.Message) + "\n");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
  }
}

// A log of about 16 MB whose size is a whole number of 4096-byte pages: five
// days of one logged-in 2400 call per hour amid noise lines that count for
// nothing.
std::string LargeLog(int& calls) {
  std::string log;
  calls = 0;
  char line[96];
  for (int day = 1; day <= 5; ++day) {
    for (int hour = 0; hour < 24; ++hour) {
      std::snprintf(line, sizeof line, " 3-%02d %2d:00 ANSWER 2400\r\n 3-%02d %2d:00   PASS\r\n", day, hour, day, hour);
      log += line;
      ++calls;
      for (int minute = 0; minute < 60; ++minute) {
        for (int n = 0; n < 38; ++n) {
          std::snprintf(line, sizeof line, " 3-%02d %2d:%02d   Event: message %05d of the node's session trace\r\n",
                        day, hour, minute, n);
          log += line;
        }
      }
      std::snprintf(line, sizeof line, " 3-%02d %2d:59 DISCON\r\n", day, hour);
      log += line;
    }
  }
  std::size_t padding = (4096 - log.size() % 4096) % 4096;
  if (padding != 0 && padding < 14) padding += 4096;  // no line is that short
  while (padding > 0) {
    std::size_t length = std::min<std::size_t>(padding, 60);
    if (padding - length != 0 && padding - length < 14) length = padding - 14;  // keep room for one more line
    std::string filler = " 3-05 23:59 " + std::string(length - 14, '.') + "\r\n";
    log += filler;
    padding -= filler.size();
  }
  return log;
}

// One page of log: a logged-in 2400 call on March 6 at the chunk's minute,
// padded with noise to exactly 4096 bytes, so that a reader sees a whole call
// or none of it.
std::string AppendedChunk(int index) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, " 3-06 %2d:%02d", index / 60, index % 60);
  std::string chunk = std::string(stamp) + " ANSWER 2400\r\n" + stamp + "   PASS\r\n" + stamp + " DISCON\r\n";
  while (chunk.size() < 4096) {
    std::size_t length = std::min<std::size_t>(4096 - chunk.size(), 70);
    if (4096 - chunk.size() - length != 0 && 4096 - chunk.size() - length < 14) length = 4096 - chunk.size() - 14;
    chunk += std::string(stamp) + " " + std::string(length - 14, '-') + "\r\n";
  }
  return chunk;
}

int TotalConnects(const std::string& stats) {
  int total = 0;
  for (const StatsSlot& slot : DecodeStats(stats)) {
    for (std::int16_t connects : slot.Speeds) total += connects;
  }
  return total;
}

TEST(FaultInjection, LogThatGrowsWhileItIsReadGivesTheRunOfTheLogAsFarAsItWasRead) {
  int calls = 0;
  const std::string log = LargeLog(calls);
  ASSERT_EQ(log.size() % 4096, 0u);
  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  host.Write("QZ.LOG", log);

  constexpr int kMostChunks = 1200;
  std::atomic<bool> run_over{false};
  std::atomic<int> appended{0};
  std::thread writer([&] {
    int fd = open(host.PathOf("QZ.LOG").c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) return;
    for (int i = 0; i < kMostChunks && !run_over; ++i) {
      std::string chunk = AppendedChunk(i);
      if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
      ++appended;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    close(fd);
  });
  RunResult run = RunInHost(host, {"/U:3", "/D:5", "/P:6", "/S:7"});
  run_over = true;
  writer.join();
  ASSERT_EQ(run.Output, kCompleteRunOutput);
  ASSERT_EQ(run.ExitCode, 0);

  // The run read the log up to a whole number of the appended calls: its
  // files equal those of a run over just that much of the log.
  std::string stats = host.Read("QZLOGDTA.1");
  ASSERT_EQ(stats.size(), 4608u);
  int read_chunks = TotalConnects(stats) - calls;
  ASSERT_GE(read_chunks, 0);
  ASSERT_LE(read_chunks, appended.load());
  std::cout << "appended " << appended << " calls during the run, " << read_chunks << " of them read\n";

  TempDir reference;
  reference.Write("QZ.CNF", StandardConfig());
  std::string prefix = log;
  for (int i = 0; i < read_chunks; ++i) prefix += AppendedChunk(i);
  reference.Write("QZ.LOG", prefix);
  ASSERT_EQ(RunInHost(reference, {"/U:3", "/D:5", "/P:6", "/S:7"}).Output, kCompleteRunOutput);
  for (const char* name : {"QZLOGDTA.1", "QZLOGHIS.1", "3", "3.CBS", "5", "5.CBS", "6", "6.CBS", "7", "7.CBS"}) {
    EXPECT_EQ(host.Read(name), reference.Read(name)) << name;
  }
  std::vector<std::string> expected_names = {"3",          "3.CBS",      "5",          "5.CBS",        "6",
                                             "6.CBS",      "7",          "7.CBS",      "QZ.CNF",       "QZ.LOG",
                                             "QZLOGDTA.1", "QZLOGHIS.1", "QZLOGLCK.1", "QZLOGLCK.BUL", "QZLOGPOS.1"};
  EXPECT_EQ(host.List(), expected_names);
}

}  // namespace
}  // namespace qz::testing
