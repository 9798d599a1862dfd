// Runs as root in data and bulletin directories that other accounts can
// write, end to end through the real binary: what another user plants there
// (links, FIFOs, sockets, temporary names), runs that overlap, runs stopped by
// a signal. The hostile side acts as nobody. Each case ends with the exact
// console text and exit code, and with every file outside the run's own
// byte-identical to before.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/file_descriptor.h"
#include "support/host_fixture.h"
#include "support/hostile_host.h"
#include "support/posix_only.h"
#include "support/prepared_host.h"
#include "support/system_call_trace.h"

namespace qz::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kCannotSave = Output("\nUnable to save datafile: DATA\\QZLOGDTA.1\n");
const std::string kCannotWrite3 = Output("\nUnable to write file: BULL\\3\n");
const std::string kCannotWrite3Cbs = Output("\nUnable to write file: BULL\\3.CBS\n");
const std::string kCannotReadDatafile = "QZLOG Analyser v4.11\n\nUnable to read datafile: DATA\\QZLOGDTA.1\n";
const std::vector<std::string> kNothing = {};
const std::vector<std::string> kStatsAnd3Plain = {"DATA/QZLOGDTA.1", "DATA/QZLOGPOS.1", "DATA/QZLOGHIS.1", "BULL/3"};

// The command line of a root run in the host, for runs started in the background.
std::vector<std::string> ToolCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = ProgramCommand(QZ_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::map<std::string, std::string> HostEnvironment(const TempDir& host) { return {{"QZPATH", host.Path()}}; }

// The host's directories opened to every account, as on a board where the
// board's user, doors and upload areas share them.
void OpenToOthers(const TempDir& host) {
  chmod(host.Path().c_str(), 0777);
  chmod(host.PathOf("DATA").c_str(), 0777);
  chmod(host.PathOf("BULL").c_str(), 0777);
}

// A command of the hostile user; it must succeed.
void DoAsNobody(const TempDir& host, const std::vector<std::string>& command) {
  RunResult done = RunCommand(AsNobody(command), {}, host.Path());
  ASSERT_EQ(done.ExitCode, 0) << command.back() << ": " << done.Output;
}

// A root-only directory outside the host, with one file in it.
struct Vault {
  Vault() {
    chmod(dir.Path().c_str(), 0700);
    dir.Write("secret", std::string(5000, 'S'));
    chmod(dir.PathOf("secret").c_str(), 0600);
  }
  TempDir dir;
};

// ---------------------------------------------------------------------------
// Links

struct LinkCase {
  const char* Name;
  void (*Plant)(const TempDir& host, const Vault& vault);
  const std::string* ExpectedOutput;
  int ExitCode;
  const std::vector<std::string>* Written;
};

void RunLinkCase(const LinkCase& c) {
  SCOPED_TRACE(c.Name);
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  OpenToOthers(host.Host());
  Vault vault;
  c.Plant(host.Host(), vault);
  Snapshot before = TakeSnapshot(host.Host());
  Snapshot vault_before = TakeSnapshot(vault.dir);
  RunResult run = host.Run(kBulletins);
  EXPECT_EQ(run.Output, *c.ExpectedOutput);
  EXPECT_EQ(run.ExitCode, c.ExitCode);
  EXPECT_EQ(Differences(Expected(before, *c.Written), TakeSnapshot(host.Host())), std::vector<std::string>{});
  EXPECT_EQ(Differences(vault_before, TakeSnapshot(vault.dir)), std::vector<std::string>{});
}

TEST(HostileDirectory, ALinkAnotherUserPlantedIsNeverReadThroughNorReplaced) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  const LinkCase cases[] = {
      {"the first bulletin a link to a root-only file",
       [](const TempDir& host, const Vault& vault) {
         DoAsNobody(host, {"/bin/ln", "-sfn", vault.dir.PathOf("secret"), host.PathOf("BULL/3")});
       },
       &kCannotWrite3, 1, &kStats},
      {"the statistics file a link to a root-only file of more than 4608 bytes: neither loaded nor saved",
       [](const TempDir& host, const Vault& vault) {
         DoAsNobody(host, {"/bin/ln", "-sfn", vault.dir.PathOf("secret"), host.PathOf("DATA/QZLOGDTA.1")});
       },
       &kCannotSave, 1, &kNothing},
      {"a lower-case name planted for an ANSI bulletin that does not exist yet",
       [](const TempDir& host, const Vault& vault) {
         fs::remove(host.PathOf("BULL/3.CBS"));
         DoAsNobody(host, {"/bin/ln", "-s", vault.dir.PathOf("secret"), host.PathOf("BULL/3.cbs")});
       },
       &kCannotWrite3Cbs, 1, &kStatsAnd3Plain},
      {"the bulletin directory swapped for a link to a root-only directory",
       [](const TempDir& host, const Vault& vault) {
         DoAsNobody(host, {"/bin/mv", host.PathOf("BULL"), host.PathOf("OLD")});
         DoAsNobody(host, {"/bin/ln", "-s", vault.dir.Path(), host.PathOf("BULL")});
       },
       &kCannotWrite3, 1, &kStats},
  };
  for (const LinkCase& c : cases) RunLinkCase(c);
}

TEST(HostileDirectory, ALinkThatLeadsNowhereOrInACircleIsNeverReplaced) {
  QZ_SKIP_ON_WINDOWS("needs symbolic links followed by whose they are; Windows follows none (tests/windows/)");
  const LinkCase cases[] = {
      {"a bulletin that is a dangling link of root's",
       [](const TempDir& host, const Vault&) {
         fs::remove(host.PathOf("BULL/3"));
         fs::create_symlink("../NOWHERE", host.PathOf("BULL/3"));
       },
       &kCannotWrite3, 1, &kStats},
      {"a bulletin that is a link to itself",
       [](const TempDir& host, const Vault&) {
         fs::remove(host.PathOf("BULL/3"));
         fs::create_symlink("3", host.PathOf("BULL/3"));
       },
       &kCannotWrite3, 1, &kStats},
      {"a statistics file that is a dangling link: a fresh table that cannot be saved",
       [](const TempDir& host, const Vault&) {
         fs::remove(host.PathOf("DATA/QZLOGDTA.1"));
         fs::create_symlink("../NOWHERE", host.PathOf("DATA/QZLOGDTA.1"));
       },
       &kCannotSave, 1, &kNothing},
  };
  for (const LinkCase& c : cases) RunLinkCase(c);
}

// Links the run's own user or root made are followed as before: the target
// is replaced and the link stays.
TEST(HostileDirectory, ALinkOfTheRunningUserOrOfRootIsFollowed) {
  QZ_SKIP_ON_WINDOWS("needs symbolic links followed by whose they are; Windows follows none (tests/windows/)");
  struct Case {
    const char* Name;
    User Runs;
    bool LinksOfRoot;  // else of the user who runs
  };
  const Case cases[] = {
      {"root's links, root runs", User::kRoot, true},
      {"nobody's links, nobody runs", User::kNobody, false},
      {"root's links, nobody runs", User::kNobody, true},
  };
  for (const Case& c : cases) {
    if (c.Runs == User::kNobody && !CanRunAsNobody()) continue;
    SCOPED_TRACE(c.Name);
    PreparedHost host(c.Runs);
    host.RunFirstAndGrowLog();
    host.Host().MakeDir("KEEP");
    fs::rename(host.Host().PathOf("DATA/QZLOGDTA.1"), host.Host().PathOf("KEEP/QZLOGDTA.1"));
    fs::rename(host.Host().PathOf("BULL/3"), host.Host().PathOf("KEEP/3"));
    fs::create_symlink("../KEEP/QZLOGDTA.1", host.Host().PathOf("DATA/QZLOGDTA.1"));
    fs::create_symlink(host.Host().PathOf("KEEP/3"), host.Host().PathOf("BULL/3"));
    if (c.Runs == User::kNobody) GiveToNobody(host.Host());
    if (c.LinksOfRoot) {
      for (const char* link : {"DATA/QZLOGDTA.1", "BULL/3"})
        ASSERT_EQ(lchown(host.Host().PathOf(link).c_str(), 0, 0), 0);
    }
    Snapshot expected = TakeSnapshot(host.Host());
    RunResult run = host.Run(kBulletins);
    EXPECT_EQ(run.Output, kCompleteRunOutput);
    EXPECT_EQ(run.ExitCode, 0);
    const Snapshot& reference = ReferenceAfterSecondRun();
    expected["KEEP/QZLOGDTA.1"] = reference.at("DATA/QZLOGDTA.1");
    expected["KEEP/3"] = reference.at("BULL/3");
    for (const char* name :
         {"DATA/QZLOGPOS.1", "DATA/QZLOGHIS.1", "BULL/3.CBS", "BULL/5", "BULL/5.CBS", "BULL/7", "BULL/7.CBS"}) {
      expected[name] = reference.at(name);
    }
    EXPECT_EQ(Differences(expected, TakeSnapshot(host.Host())), std::vector<std::string>{});
  }
}

// ---------------------------------------------------------------------------
// Owner and mode

struct Owner {
  uid_t User;
  gid_t Group;
  bool operator==(const Owner&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Owner& owner) { return out << owner.User << ':' << owner.Group; }

Owner OwnerOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return {info.st_uid, info.st_gid};
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Every file the run after the good one replaces.
const std::vector<std::string> kReplacedFiles = {"DATA/QZLOGDTA.1", "DATA/QZLOGPOS.1", "DATA/QZLOGHIS.1",
                                                 "BULL/3",          "BULL/3.CBS",      "BULL/5",
                                                 "BULL/5.CBS",      "BULL/7",          "BULL/7.CBS"};

// Gives every file the next run replaces to `owner`, writable by its group.
void GiveReplacedFiles(const TempDir& host, Owner owner) {
  for (const std::string& name : kReplacedFiles) {
    ASSERT_EQ(chown(host.PathOf(name).c_str(), owner.User, owner.Group), 0) << name;
    ASSERT_EQ(chmod(host.PathOf(name).c_str(), 0664), 0) << name;
  }
}

// Each replaced file keeps `owner` and its mode.
void ExpectReplacedFilesOwnedBy(const TempDir& host, Owner owner) {
  for (const std::string& name : kReplacedFiles) {
    EXPECT_EQ(OwnerOf(host.PathOf(name)), owner) << name;
    EXPECT_EQ(ModeOf(host.PathOf(name)), 0664u) << name;
  }
}

TEST(HostileDirectory, ARunAsRootLeavesTheFilesToTheirOwnersSoTheBoardsUserCanGoOn) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  struct Case {
    const char* Name;
    Owner Files;
  };
  const Case cases[] = {
      {"the board's user's files", {kNobody, kNobody}},
      {"the board's user's files in group root", {kNobody, 0}},
      {"root's files in the board's user's group", {0, kNobody}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PreparedHost host(User::kNobody);
    host.RunFirstAndGrowLog();
    GiveReplacedFiles(host.Host(), c.Files);
    RunResult as_root = RunInHost(host.Host(), kBulletins);
    ASSERT_EQ(as_root.Output, kCompleteRunOutput);
    ExpectReplacedFilesOwnedBy(host.Host(), c.Files);
    std::ofstream(host.Host().PathOf("LOGS/QZ.LOG"), std::ios::binary | std::ios::app)
        << CrLf({" 3-03 11:00 ANSWER 9600", " 3-03 11:00   PASS", " 3-03 11:10 DISCON"});
    RunResult as_board = host.Run(kBulletins);
    EXPECT_EQ(as_board.Output, kCompleteRunOutput);
    EXPECT_EQ(as_board.ExitCode, 0);
  }
}

// A user in a supplementary group may give a file that group, so a file
// shared through it stays shared; an owner other than the user cannot stay.
TEST(HostileDirectory, ARunAsAUserInASupplementaryGroupKeepsTheFilesGroup) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  constexpr gid_t kDoorsGroup = 4242;  // a group of nobody's besides its own
  struct Case {
    const char* Name;
    Owner Before;
    Owner After;
  };
  const Case cases[] = {
      {"the user's own files in the group", {kNobody, kDoorsGroup}, {kNobody, kDoorsGroup}},
      {"root's files the user may write through the group", {0, kDoorsGroup}, {kNobody, kDoorsGroup}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PreparedHost host(User::kNobody);
    host.RunFirstAndGrowLog();
    GiveReplacedFiles(host.Host(), c.Before);
    RunResult run = RunAsNobodyInGroup(host.Host(), kDoorsGroup, kBulletins);
    EXPECT_EQ(run.Output, kCompleteRunOutput);
    EXPECT_EQ(run.ExitCode, 0);
    ExpectReplacedFilesOwnedBy(host.Host(), c.After);
    Snapshot after = TakeSnapshot(host.Host());
    for (const std::string& name : kReplacedFiles)
      EXPECT_EQ(after.at(name), ReferenceAfterSecondRun().at(name)) << name;
  }
}

TEST(HostileDirectory, AReplacedFileKeepsOnlyItsPermissionBitsAndANewOneFollowsTheUmask) {
  QZ_SKIP_ON_WINDOWS("needs chmod's modes and the umask");
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  chmod(host.Host().PathOf("BULL/3").c_str(), 04777);
  chmod(host.Host().PathOf("BULL/5").c_str(), 02750);
  chmod(host.Host().PathOf("BULL/7").c_str(), 01604);
  chmod(host.Host().PathOf("DATA/QZLOGDTA.1").c_str(), 0640);
  std::string command = "umask 027; exec";
  for (const std::string& word : ProgramCommand(QZ_BINARY)) command += " " + word;
  command += " /U:3 /D:5 /S:7 /P:9";
  RunResult run = RunCommand({"/bin/sh", "-c", command}, HostEnvironment(host.Host()), host.Host().Path());
  ASSERT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(ModeOf(host.Host().PathOf("BULL/3")), 0777u);
  EXPECT_EQ(ModeOf(host.Host().PathOf("BULL/5")), 0750u);
  EXPECT_EQ(ModeOf(host.Host().PathOf("BULL/7")), 0604u);
  EXPECT_EQ(ModeOf(host.Host().PathOf("DATA/QZLOGDTA.1")), 0640u);
  EXPECT_EQ(ModeOf(host.Host().PathOf("BULL/9")), 0640u);  // new: 0666 less the umask
  EXPECT_EQ(ModeOf(host.Host().PathOf("BULL/9.CBS")), 0640u);
}

// ---------------------------------------------------------------------------
// Overlapping runs

// The lock files of a host after its good run.
const char* const kDataLock = "DATA/QZLOGLCK.1";
const char* const kBulletinLock = "BULL/QZLOGLCK.BUL";

// A write lock on a lock file, held as another run of the tool holds it.
class HeldLock {
 public:
  explicit HeldLock(const std::string& lock_file) : fd_(open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    EXPECT_GE(fd_, 0) << lock_file;
    struct flock whole_file {};
    whole_file.l_type = F_WRLCK;
    whole_file.l_whence = SEEK_SET;
    EXPECT_EQ(fcntl(fd_, F_OFD_SETLKW, &whole_file), 0);
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Asks `done` every 5 ms until it holds, for at most 20 s; whether it held.
bool PollUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

// Waits until the run has the lock file open: it has then shown its banner and
// waits for the lock. A fixed pause instead would race a slow start.
void WaitUntilItWaitsFor(pid_t run, const std::string& lock_file) {
  const ino_t lock = InodeOf(lock_file);
  bool opened = PollUntil([&] {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(run) + "/fd", error)) {
      struct stat info {};
      if (stat(entry.path().string().c_str(), &info) == 0 && info.st_ino == lock) return true;
    }
    return false;
  });
  EXPECT_TRUE(opened) << "the run never opened " << lock_file;
}

const std::vector<std::string> kThirdDay = {
    " 3-03 11:00 ANSWER 9600",
    " 3-03 11:00   PASS",
    " 3-03 11:02   ZMODEM RX: 4 FILES",
    " 3-03 11:10 DISCON",
};

void AppendToLog(const TempDir& host, const std::vector<std::string>& lines) {
  std::ofstream(host.PathOf("LOGS/QZ.LOG"), std::ios::binary | std::ios::app) << CrLf(lines);
}

// The files after the second run, with or without the third day in the log.
Snapshot ReferenceRun(const std::vector<std::string>& arguments, bool third_day) {
  PreparedHost reference(User::kRoot);
  reference.RunFirstAndGrowLog();
  if (third_day) AppendToLog(reference.Host(), kThirdDay);
  EXPECT_EQ(reference.Run(arguments).Output, kCompleteRunOutput);
  return TakeSnapshot(reference.Host());
}

TEST(HostileDirectory, ARunWaitsForTheRunThatHoldsItsDirectoriesThenReadsWhatIsThere) {
  QZ_SKIP_ON_WINDOWS("needs POSIX record locks (fcntl) and /proc to see them; tests/windows/ tests the Windows locks");
  struct Case {
    const char* Name;
    const char* Held;
    std::vector<std::string> Arguments;
    bool LocksBeforeReading;  // else it has read the log before it waits
  };
  const Case cases[] = {
      {"the data directory held", kDataLock, kBulletins, true},
      {"the bulletin directory held", kBulletinLock, kBulletins, true},
      {"the bulletin directory held, a run with a start date: it waits before its first bulletin",
       kBulletinLock,
       {"/U:3", "/D:5", "/S:7", "/SD:03-01"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PreparedHost host(User::kRoot);
    host.RunFirstAndGrowLog();
    Snapshot before = TakeSnapshot(host.Host());
    HeldLock other_run(host.Host().PathOf(c.Held));
    StartedCommand run(ToolCommand(c.Arguments), HostEnvironment(host.Host()), host.Host().Path());
    WaitUntilItWaitsFor(run.Pid(), host.Host().PathOf(c.Held));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(run.Running()) << "did not wait for the lock";
    EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
    AppendToLog(host.Host(), kThirdDay);  // the other run's call
    other_run.Release();
    RunResult done = run.Finish();
    EXPECT_EQ(done.Output, kCompleteRunOutput);
    EXPECT_EQ(done.ExitCode, 0);
    Snapshot after = TakeSnapshot(host.Host());
    Snapshot reference = ReferenceRun(c.Arguments, c.LocksBeforeReading);
    for (const char* name :
         {"DATA/QZLOGDTA.1", "BULL/3", "BULL/3.CBS", "BULL/5", "BULL/5.CBS", "BULL/7", "BULL/7.CBS"}) {
      EXPECT_EQ(after.at(name), reference.at(name)) << name;
    }
  }
}

TEST(HostileDirectory, ARunThatWaitsAMinuteStopsWithNothingWritten) {
  QZ_SKIP_ON_WINDOWS("needs POSIX record locks (fcntl) and /proc to see them; tests/windows/ tests the Windows locks");
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  Snapshot before = TakeSnapshot(host.Host());
  HeldLock other_run(host.Host().PathOf(kDataLock));
  auto start = std::chrono::steady_clock::now();
  RunResult run = RunInHost(host.Host(), kBulletins);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 59s);
  EXPECT_EQ(run.Output, "QZLOG Analyser v4.11\n\nUnable to lock datafile: DATA\\QZLOGDTA.1\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
}

bool HasTemporary(const TempDir& host, const char* directory) {
  for (const std::string& name : host.List(directory)) {
    if (name.starts_with(".qzlogans-")) return true;
  }
  return false;
}

// The process ids in the names of the temporary files in the directory that
// have been written to: those of the runs writing a file there. (A new lock
// file stays empty.)
std::set<std::string> WritingRuns(const TempDir& host, const char* directory) {
  std::set<std::string> runs;
  for (const std::string& name : host.List(directory)) {
    std::error_code gone;
    if (name.starts_with(".qzlogans-") && fs::file_size(host.PathOf(directory) + "/" + name, gone) > 0 && !gone) {
      runs.insert(name.substr(0, name.rfind('-')));
    }
  }
  return runs;
}

// The child that strace runs: the tool.
pid_t TracedChild(pid_t tracer) {
  std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

// The inode numbers of the files a process holds locks on, from the lock
// lines of its descriptors' information in /proc; none once it has ended.
std::vector<ino_t> LockedInodes(pid_t pid) {
  std::vector<ino_t> inodes;
  std::error_code gone;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fdinfo", gone)) {
    std::ifstream info(entry.path());
    for (std::string line; std::getline(info, line);) {
      if (!line.starts_with("lock:")) continue;
      std::istringstream fields(line);
      std::string word;
      while (fields >> word && std::count(word.begin(), word.end(), ':') != 2) {
      }
      inodes.push_back(static_cast<ino_t>(std::stoull(word.substr(word.rfind(':') + 1))));
    }
  }
  return inodes;
}

// Whichever is the data directory's, a run takes the lock with the lower
// inode number first: while the other is held, it holds that one and waits.
TEST(HostileDirectory, ARunTakesItsLocksInTheOrderOfTheLockFilesInodes) {
  QZ_SKIP_ON_WINDOWS("needs POSIX record locks (fcntl) and /proc to see them; tests/windows/ tests the Windows locks");
  for (bool data_first : {true, false}) {
    SCOPED_TRACE(data_first ? "the data directory's lock file sorts first" : "the bulletin directory's sorts first");
    TempDir host;
    host.MakeDir("ONE");
    host.MakeDir("TWO");
    host.Write("QZ.LOG", CrLf(kFirstLog));
    host.Write("QZ.CNF", StandardConfig({{"LR", "ONE"}, {"DD", "TWO"}}));
    ASSERT_EQ(RunInHost(host, kBulletins).Output, kCompleteRunOutput);  // makes the lock files
    const std::string bulletin_lock = host.PathOf("TWO/QZLOGLCK.BUL");
    const std::string data_lock = host.PathOf("ONE/QZLOGLCK.1");
    if ((InodeOf(data_lock) < InodeOf(bulletin_lock)) != data_first) {  // the two files swap their parts
      fs::rename(data_lock, host.PathOf("ONE/SWAP"));
      fs::rename(bulletin_lock, data_lock);
      fs::rename(host.PathOf("ONE/SWAP"), bulletin_lock);
    }
    const std::string& lower = data_first ? data_lock : bulletin_lock;
    const std::string& higher = data_first ? bulletin_lock : data_lock;
    HeldLock other_run(higher);
    StartedCommand run(ToolCommand(kBulletins), HostEnvironment(host), host.Path());
    std::vector<ino_t> held;
    PollUntil([&] {
      held = LockedInodes(run.Pid());
      return !held.empty();
    });
    EXPECT_EQ(held, std::vector<ino_t>{InodeOf(lower)});
    other_run.Release();
    EXPECT_EQ(run.Finish().Output, kCompleteRunOutput);
  }
}

// The lock calls there are, each as another account may try it.
enum class LockKind { kOfdWrite, kOfdRead, kProcessWrite, kProcessRead, kFlockExclusive, kFlockShared };

const char* NameOf(LockKind kind) {
  switch (kind) {
    case LockKind::kOfdWrite:
      return "F_OFD_SETLK write lock";
    case LockKind::kOfdRead:
      return "F_OFD_SETLK read lock";
    case LockKind::kProcessWrite:
      return "F_SETLK write lock";
    case LockKind::kProcessRead:
      return "F_SETLK read lock";
    case LockKind::kFlockExclusive:
      return "flock LOCK_EX";
    case LockKind::kFlockShared:
      return "flock LOCK_SH";
  }
  return "";
}

bool TakeLockOfKind(int fd, LockKind kind) {
  if (kind == LockKind::kFlockExclusive || kind == LockKind::kFlockShared) {
    return flock(fd, (kind == LockKind::kFlockExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
  }
  struct flock whole_file {};
  whole_file.l_type = kind == LockKind::kOfdWrite || kind == LockKind::kProcessWrite ? F_WRLCK : F_RDLCK;
  whole_file.l_whence = SEEK_SET;
  bool ofd = kind == LockKind::kOfdWrite || kind == LockKind::kOfdRead;
  return fcntl(fd, ofd ? F_OFD_SETLK : F_SETLK, &whole_file) == 0;
}

// A process of nobody that opens each path as far as nobody may (for reading
// and writing, else for reading) and takes a lock of one kind on each, held
// until the object goes. It is forked rather than started, so that it can
// try every lock call there is; it only makes system calls.
class LocksOfNobody {
 public:
  LocksOfNobody(const std::vector<std::string>& paths, LockKind kind) {
    std::vector<const char*> names;
    for (const std::string& path : paths) names.push_back(path.c_str());
    int report[2];
    EXPECT_EQ(pipe2(report, O_CLOEXEC), 0);
    pid_ = fork();
    if (pid_ == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(1);
      std::uint32_t taken = 0;
      for (std::size_t i = 0; i < names.size(); ++i) {
        int fd = open(names[i], O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) fd = open(names[i], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 && TakeLockOfKind(fd, kind)) taken |= 1u << i;
      }
      if (write(report[1], &taken, sizeof taken) != sizeof taken) _exit(1);
      pause();
      _exit(0);
    }
    close(report[1]);
    EXPECT_EQ(read(report[0], &taken_, sizeof taken_), static_cast<ssize_t>(sizeof taken_)) << "nobody failed";
    close(report[0]);
  }
  ~LocksOfNobody() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  LocksOfNobody(const LocksOfNobody&) = delete;
  LocksOfNobody& operator=(const LocksOfNobody&) = delete;

  // Bit i is set when the lock on the i-th path was taken.
  std::uint32_t Taken() const { return taken_; }

 private:
  pid_t pid_ = -1;
  std::uint32_t taken_ = 0;
};

// A run started in the background must end by itself, and soon: a run held
// up waits a minute for its locks. It is killed if it does not.
RunResult FinishPromptly(StartedCommand& run) {
  EXPECT_TRUE(PollUntil([&] { return !run.Running(); })) << "the run was held up";
  return run.Finish(1s);
}

// An account that may only look into the directories opens what it may there
// (the directories for reading; the lock files as their mode lets it: as a
// run made them, as left from a time the directories were open to all, or
// as restored from a backup) and takes every lock those descriptors allow,
// one kind at a time. No run waits for it.
TEST(HostileDirectory, AnotherUserWhoMayOnlyReadTheDirectoriesCannotHoldUpARun) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  struct LockFiles {
    mode_t Mode;
    uid_t Owner;
    bool Readable;  // by nobody
    bool Writable;
  };
  const LockFiles lock_files[] = {
      {0600, 0, false, false},      // as a run makes them
      {0666, 0, true, true},        // left from a time the directories were 0777
      {0644, 0, true, false},       // restored from a backup
      {0600, kNobody, true, true},  // made by nobody then, who may open its own file
  };
  const LockKind kinds[] = {LockKind::kOfdWrite,    LockKind::kOfdRead,        LockKind::kProcessWrite,
                            LockKind::kProcessRead, LockKind::kFlockExclusive, LockKind::kFlockShared};
  for (const LockFiles& files : lock_files) {
    for (LockKind kind : kinds) {
      std::ostringstream trace;
      trace << std::oct << files.Mode << std::dec << " of " << files.Owner << ", " << NameOf(kind);
      SCOPED_TRACE(trace.str());
      PreparedHost host(User::kRoot);
      host.RunFirstAndGrowLog();
      for (const char* directory : {"", "DATA", "BULL"}) chmod(host.Host().PathOf(directory).c_str(), 0755);
      for (const char* lock : {kDataLock, kBulletinLock}) {
        ASSERT_EQ(chown(host.Host().PathOf(lock).c_str(), files.Owner, files.Owner), 0);
        chmod(host.Host().PathOf(lock).c_str(), files.Mode);
      }
      LocksOfNobody nobody({host.Host().PathOf(kDataLock), host.Host().PathOf(kBulletinLock),
                            host.Host().PathOf("DATA"), host.Host().PathOf("BULL")},
                           kind);
      // Every lock call takes a lock through a descriptor open for writing;
      // through one open for reading only, fcntl takes no write lock.
      bool write_lock = kind == LockKind::kOfdWrite || kind == LockKind::kProcessWrite;
      bool lock_files_taken = files.Writable || (files.Readable && !write_lock);
      EXPECT_EQ(nobody.Taken() & 3u, lock_files_taken ? 3u : 0u) << "what nobody could lock";
      StartedCommand run(ToolCommand(kBulletins), HostEnvironment(host.Host()), host.Host().Path());
      RunResult done = FinishPromptly(run);
      EXPECT_EQ(done.Output, kCompleteRunOutput);
      EXPECT_EQ(done.ExitCode, 0);
      for (const char* lock : {kDataLock, kBulletinLock}) {
        EXPECT_EQ(ModeOf(host.Host().PathOf(lock)), 0600u) << lock;
        EXPECT_EQ(OwnerOf(host.Host().PathOf(lock)).User, 0u) << lock;
      }
    }
  }
}

// Whether anything opened the file `watch` watches since the watch was set.
bool OpenedSince(int watch) {
  char events[4096];
  return read(watch, events, sizeof events) > 0;
}

// A lock file another user swapped for a link, or for a FIFO, is never used,
// never replaced and never opened (nor is what the link leads to): the run
// stops at once rather than go on unguarded.
TEST(HostileDirectory, ALockFileSwappedForALinkOrAFifoStopsTheRunAtOnce) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  for (const char* swap : {"/bin/ln", "/usr/bin/mkfifo"}) {
    SCOPED_TRACE(swap);
    PreparedHost host(User::kRoot);
    host.RunFirstAndGrowLog();
    OpenToOthers(host.Host());
    Vault vault;
    DoAsNobody(host.Host(), {"/bin/rm", host.Host().PathOf(kDataLock)});
    if (std::string(swap) == "/bin/ln") {
      DoAsNobody(host.Host(), {swap, "-s", vault.dir.PathOf("secret"), host.Host().PathOf(kDataLock)});
    } else {
      DoAsNobody(host.Host(), {swap, host.Host().PathOf(kDataLock)});
    }
    Snapshot before = TakeSnapshot(host.Host());
    Snapshot vault_before = TakeSnapshot(vault.dir);
    FileDescriptor watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_GE(inotify_add_watch(watch.Get(), host.Host().PathOf(kDataLock).c_str(), IN_OPEN), 0);  // the link's target
    RunResult run = host.Run(kBulletins);
    EXPECT_FALSE(OpenedSince(watch.Get()));
    EXPECT_EQ(run.Output, "QZLOG Analyser v4.11\n\nUnable to lock datafile: DATA\\QZLOGDTA.1\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
    EXPECT_EQ(Differences(vault_before, TakeSnapshot(vault.dir)), std::vector<std::string>{});
  }
}

// The lock files are made so that exactly those who may write the directory
// may open them, and they belong to the directory's owner.
TEST(HostileDirectory, ALockFileMayBeOpenedByThoseWhoMayWriteItsDirectory) {
  QZ_SKIP_ON_WINDOWS("needs chmod's modes on the lock file");
  struct Case {
    mode_t Directory;
    mode_t LockFile;
  };
  const Case cases[] = {{0755, 0600}, {0775, 0660}, {0777, 0666}, {0757, 0606}, {01777, 0600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Directory);
    TempDir host;
    host.Write("QZ.CNF", StandardConfig({{"LR", "DATA"}}));
    host.Write("QZ.LOG", CrLf(kFirstLog));
    host.MakeDir("DATA");
    ASSERT_EQ(chown(host.PathOf("DATA").c_str(), kNobody, kNobody), 0);
    chmod(host.PathOf("DATA").c_str(), c.Directory);
    ASSERT_EQ(RunInHost(host, {"/U:3"}).Output, kCompleteRunOutput);
    struct stat lock {};
    ASSERT_EQ(stat(host.PathOf("DATA/QZLOGLCK.1").c_str(), &lock), 0);
    EXPECT_EQ(lock.st_mode & 07777, c.LockFile);
    EXPECT_EQ(lock.st_uid, kNobody);
    EXPECT_EQ(lock.st_gid, kNobody);
  }
}

// While a run waits for its lock, another run puts a new lock file in the
// place of the one waited for (as a run does with one that let others open
// it) and holds that: once the old one is free the run takes the new one,
// and waits for it, instead of going on beside the other run.
TEST(HostileDirectory, ARunWhoseLockFileIsReplacedWhileItWaitsTakesTheNewOne) {
  QZ_SKIP_ON_WINDOWS("needs POSIX record locks (fcntl) and /proc to see them; tests/windows/ tests the Windows locks");
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  const std::string lock = host.Host().PathOf(kDataLock);
  HeldLock old_file(lock);
  StartedCommand run(ToolCommand(kBulletins), HostEnvironment(host.Host()), host.Host().Path());
  WaitUntilItWaitsFor(run.Pid(), lock);
  HeldLock new_file(host.Host().PathOf("DATA/NEWLOCK"));
  fs::rename(host.Host().PathOf("DATA/NEWLOCK"), lock);
  old_file.Release();
  WaitUntilItWaitsFor(run.Pid(), lock);
  EXPECT_TRUE(run.Running()) << "did not wait for the new lock file";
  AppendToLog(host.Host(), kThirdDay);  // the other run's call
  new_file.Release();
  RunResult done = run.Finish();
  EXPECT_EQ(done.Output, kCompleteRunOutput);
  EXPECT_EQ(done.ExitCode, 0);
  EXPECT_EQ(TakeSnapshot(host.Host()).at("DATA/QZLOGDTA.1"), ReferenceRun(kBulletins, true).at("DATA/QZLOGDTA.1"));
}

// Two runs with a start date, which lock the bulletin directory alone, meet
// a lock file that lets others open it at almost the same moment: the first
// has seen it and is held up where it puts its new lock file in place; the
// second then replaces it, takes its lock and is held up in the flush of its
// first bulletin. The first must wait for the second: the two never write
// their bulletins at once, and one new lock file is left.
TEST(HostileDirectory, TwoRunsThatMeetALockFileOthersMayOpenAtOnceNeverGoOnTogether) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to hold the runs up";
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  chmod(host.Host().PathOf(kBulletinLock).c_str(), 0666);  // left from a time BULL was 0777
  const std::vector<std::string> arguments = {"/U:3", "/D:5", "/S:7", "/SD:03-01"};
  auto traced = [&](std::vector<std::string> options) {
    std::vector<std::string> command = {"/usr/bin/strace", "-f", "-o", "/dev/null"};
    command.insert(command.end(), options.begin(), options.end());
    for (const std::string& word : ToolCommand(arguments)) command.push_back(word);
    return command;
  };
  StartedCommand first(traced({"-e", "trace=rename,renameat,renameat2,fsync", "-e",
                               "inject=rename,renameat,renameat2:delay_enter=1500000:when=1", "-e",
                               "inject=fsync:delay_enter=1000000:when=1"}),
                       TracedEnvironment(host.Host()), host.Host().Path());
  ASSERT_TRUE(PollUntil([&] { return HasTemporary(host.Host(), "BULL"); })) << "the first run made no lock file";
  StartedCommand second(traced({"-e", "trace=fsync", "-e", "inject=fsync:delay_enter=3000000:when=1"}),
                        TracedEnvironment(host.Host()), host.Host().Path());
  bool together = false;
  EXPECT_TRUE(PollUntil([&] {
    together = together || WritingRuns(host.Host(), "BULL").size() > 1;
    return !first.Running() && !second.Running();
  })) << "the runs did not end";
  EXPECT_FALSE(together) << "both runs wrote their bulletins at once";
  for (StartedCommand* run : {&first, &second}) {
    RunResult done = run->Finish();
    EXPECT_EQ(done.Output, kCompleteRunOutput);
    EXPECT_EQ(done.ExitCode, 0);
  }
  EXPECT_EQ(ModeOf(host.Host().PathOf(kBulletinLock)), 0600u);
  EXPECT_FALSE(HasTemporary(host.Host(), "BULL"));
}

// Where the file system cannot swap two names (or the kernel has no such
// call), a lock file that lets others open it is still replaced.
TEST(HostileDirectory, ALockFileOthersMayOpenIsReplacedWhereNamesCannotBeSwapped) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to make the swaps fail";
  for (const char* error : {"EINVAL", "ENOSYS"}) {
    SCOPED_TRACE(error);
    PreparedHost host(User::kRoot);
    host.RunFirstAndGrowLog();
    std::map<std::string, ino_t> old_files;
    for (const char* lock : {kDataLock, kBulletinLock}) {
      chmod(host.Host().PathOf(lock).c_str(), 0666);
      old_files[lock] = InodeOf(host.Host().PathOf(lock));
    }
    std::vector<std::string> command = {"/usr/bin/strace",
                                        "-f",
                                        "-o",
                                        "/dev/null",
                                        "-e",
                                        "trace=renameat2",
                                        "-e",
                                        std::string("inject=renameat2:error=") + error};
    for (const std::string& word : ToolCommand(kBulletins)) command.push_back(word);
    RunResult done = RunCommand(command, TracedEnvironment(host.Host()), host.Host().Path());
    EXPECT_EQ(done.Output, kCompleteRunOutput);
    EXPECT_EQ(done.ExitCode, 0);
    for (const char* lock : {kDataLock, kBulletinLock}) {
      EXPECT_EQ(ModeOf(host.Host().PathOf(lock)), 0600u) << lock;
      EXPECT_NE(InodeOf(host.Host().PathOf(lock)), old_files[lock]) << lock;
    }
    EXPECT_FALSE(HasTemporary(host.Host(), "DATA"));
    EXPECT_FALSE(HasTemporary(host.Host(), "BULL"));
  }
}

// Before any lock file exists another user plants a name that the case-blind
// lookup finds first: a link (which may not be followed) or something else
// that is no regular file. The run stops rather than go on unguarded, as for
// a link of the exact name; only the other directory's lock file may be new.
TEST(HostileDirectory, ANamePlantedUnderAnyMixOfCapitalsNeverLeavesARunUnguarded) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  struct Case {
    const char* Planted;
    const char* Command;  // what nobody plants it with, the name last
    const char* OtherLock;
  };
  const Case cases[] = {
      {"DATA/qzloglck.1", "ln -s SECRET", kBulletinLock},  {"DATA/QzLogLck.1", "ln -s SECRET", kBulletinLock},
      {"DATA/qzloglck.1", "ln -s MISSING", kBulletinLock}, {"DATA/qzloglck.1", "mkfifo", kBulletinLock},
      {"BULL/qzloglck.bul", "ln -s SECRET", kDataLock},    {"BULL/QZLOGLCK.bul", "ln -s SECRET", kDataLock},
      {"BULL/qZLOGLCK.BUL", "ln -s MISSING", kDataLock},   {"BULL/qzloglck.bul", "mkdir", kDataLock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Command) + " " + c.Planted);
    PreparedHost host(User::kRoot);
    host.RunFirstAndGrowLog();
    OpenToOthers(host.Host());
    Vault vault;
    for (const char* lock : {kDataLock, kBulletinLock}) fs::remove(host.Host().PathOf(lock));
    std::vector<std::string> command = {"/bin/sh", "-c", std::string(c.Command) + " \"$0\"",
                                        host.Host().PathOf(c.Planted)};
    std::string& words = command[2];
    if (auto at = words.find("SECRET"); at != std::string::npos) words.replace(at, 6, vault.dir.PathOf("secret"));
    if (auto at = words.find("MISSING"); at != std::string::npos) words.replace(at, 7, vault.dir.PathOf("none"));
    DoAsNobody(host.Host(), command);
    Snapshot before = TakeSnapshot(host.Host());
    Snapshot vault_before = TakeSnapshot(vault.dir);
    RunResult run = host.Run(kBulletins);
    EXPECT_EQ(run.Output, "QZLOG Analyser v4.11\n\nUnable to lock datafile: DATA\\QZLOGDTA.1\n");
    EXPECT_EQ(run.ExitCode, 1);
    Snapshot after = TakeSnapshot(host.Host());
    after.erase(c.OtherLock);
    EXPECT_EQ(Differences(before, after), std::vector<std::string>{});
    EXPECT_EQ(Differences(vault_before, TakeSnapshot(vault.dir)), std::vector<std::string>{});
  }
}

// While a run holds its locks (held up in its first flush to disk), neither
// lock file takes a read lock from another descriptor: the run's locks are
// write locks.
TEST(HostileDirectory, ARunsLocksAreWriteLocksThatNoReadLockGetsPast) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to hold the run inside its save";
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  std::vector<std::string> command = {
      "/usr/bin/strace", "-f", "-o", "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:delay_enter=1500000:when=1"};
  for (const std::string& word : ToolCommand(kBulletins)) command.push_back(word);
  StartedCommand traced(command, TracedEnvironment(host.Host()), host.Host().Path());
  ASSERT_TRUE(PollUntil([&] {
    for (const std::string& name : host.Host().List("DATA")) {
      if (name.starts_with(".qzlogans-")) return true;
    }
    return false;
  })) << "the run never began to save";
  for (const char* lock : {kDataLock, kBulletinLock}) {
    for (int call : {F_OFD_SETLK, F_SETLK}) {
      int fd = open(host.Host().PathOf(lock).c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0) << lock;
      struct flock read_lock {};
      read_lock.l_type = F_RDLCK;
      read_lock.l_whence = SEEK_SET;
      EXPECT_EQ(fcntl(fd, call, &read_lock), -1) << lock << (call == F_SETLK ? " F_SETLK" : " F_OFD_SETLK");
      EXPECT_TRUE(errno == EAGAIN || errno == EACCES) << std::strerror(errno);
      close(fd);
    }
  }
  RunResult done = traced.Finish();
  EXPECT_EQ(done.Output, kCompleteRunOutput);
  EXPECT_EQ(done.ExitCode, 0);
}

// One file under both lock names (a hard link, as a sysop who shares one
// lock between the directories might make): it is locked once, and the run
// does not wait a minute for itself.
TEST(HostileDirectory, OneLockFileUnderBothNamesIsLockedOnce) {
  QZ_SKIP_ON_WINDOWS("needs POSIX record locks (fcntl) and /proc to see them; tests/windows/ tests the Windows locks");
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  const std::string data_lock = host.Host().PathOf(kDataLock);
  const std::string bulletin_lock = host.Host().PathOf(kBulletinLock);
  fs::remove(bulletin_lock);
  fs::create_hard_link(data_lock, bulletin_lock);
  StartedCommand run(ToolCommand(kBulletins), HostEnvironment(host.Host()), host.Host().Path());
  RunResult done = FinishPromptly(run);
  EXPECT_EQ(done.Output, kCompleteRunOutput);
  EXPECT_EQ(done.ExitCode, 0);
  EXPECT_EQ(InodeOf(data_lock), InodeOf(bulletin_lock));
}

// Another user runs the tool with a data directory it may not write and no
// lock file there: there is nothing to guard, and the run fails where it
// would write, at the statistics file, not at the lock.
TEST(HostileDirectory, ARunThatMayNotWriteTheDataDirectoryFailsAtTheSaveNotAtTheLock) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  chmod(host.Host().Path().c_str(), 0755);
  chmod(host.Host().PathOf("DATA").c_str(), 0755);
  chmod(host.Host().PathOf("BULL").c_str(), 0777);
  chmod(host.Host().PathOf(kBulletinLock).c_str(), 0666);
  fs::remove(host.Host().PathOf(kDataLock));
  Snapshot before = TakeSnapshot(host.Host());
  RunResult run = RunAsNobody(host.Host(), kBulletins);
  EXPECT_EQ(run.Output, kCannotSave);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
}

// A file system that takes no locks (strace makes every fcntl fail with
// ENOLCK): one line names each directory left unguarded, once, where the run
// takes its locks, and the run goes on and writes what a run where locks
// work writes.
TEST(HostileDirectory, ADirectoryWhoseFileSystemTakesNoLocksIsNamedAndTheRunGoesOn) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to make the lock calls fail";
  struct Case {
    const char* Name;
    std::map<std::string, std::string> Paths;
    std::vector<std::string> Arguments;
    std::string Output;
  };
  const std::string warning = "Unable to lock directory, going on unguarded: ";
  const std::string scan_to_end =
      "Scanning LOG file. Please wait...\nReading LOG file. Please wait...\nWriting output files.\n";
  const Case cases[] = {
      {"the data and the bulletin directory", kHostPaths, kBulletins,
       "QZLOG Analyser v4.11\n" + warning + "DATA\\\n" + warning + "BULL\\\n" + scan_to_end},
      {"both lock files in one directory",
       {{"LO", "LOGS"}, {"LR", "BULL"}, {"DD", "BULL"}},
       kBulletins,
       "QZLOG Analyser v4.11\n" + warning + "BULL\\\n" + scan_to_end},
      {"a run with a start date locks before its first bulletin",
       kHostPaths,
       {"/U:3", "/SD:03-01"},
       "QZLOG Analyser v4.11\nScanning LOG file. Please wait...\nReading LOG file. Please wait...\n" + warning +
           "BULL\\\nWriting output files.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir host;
    TempDir twin;  // the same run where locks work
    for (const TempDir* dir : {&host, &twin}) {
      dir->Write("QZ.CNF", StandardConfig(c.Paths));
      dir->Write("LOGS/QZ.LOG", CrLf(kFirstLog));
      dir->MakeDir("DATA");
      dir->MakeDir("BULL");
    }
    std::vector<std::string> command = {"/usr/bin/strace",          "-f", "-o", "/dev/null", "-e", "trace=fcntl", "-e",
                                        "inject=fcntl:error=ENOLCK"};
    for (const std::string& word : ToolCommand(c.Arguments)) command.push_back(word);
    RunResult run = RunCommand(command, TracedEnvironment(host), host.Path());
    EXPECT_EQ(run.Output, c.Output);
    EXPECT_EQ(run.ExitCode, 0);
    ASSERT_EQ(RunInHost(twin, c.Arguments).Output, kCompleteRunOutput);
    EXPECT_EQ(Differences(TakeSnapshot(twin), TakeSnapshot(host)), std::vector<std::string>{});
  }
}

// ---------------------------------------------------------------------------
// What stands in the place of QZ.CNF or the log

// A FIFO, a device or a socket there, or a link to one, is a file that cannot
// be opened, as a missing one is; no open waits on it, so the run ends at
// once (for the log, it holds its locks by then).
TEST(HostileDirectory, AFifoOrADeviceInThePlaceOfQzCnfOrTheLogIsAFileThatCannotBeOpened) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  struct Case {
    const char* Name;
    const char* File;
    void (*Plant)(const TempDir& host, const std::string& path);
  };
  const Case cases[] = {
      {"a FIFO as the log", "LOGS/QZ.LOG",
       [](const TempDir& host, const std::string& path) {
         DoAsNobody(host, {"/usr/bin/mkfifo", path});
       }},
      {"a FIFO as QZ.CNF", "QZ.CNF",
       [](const TempDir& host, const std::string& path) {
         DoAsNobody(host, {"/usr/bin/mkfifo", path});
       }},
      {"a link to /dev/zero as the log", "LOGS/QZ.LOG",
       [](const TempDir& host, const std::string& path) {
         DoAsNobody(host, {"/bin/ln", "-s", "/dev/zero", path});
       }},
      {"a link to /dev/zero as QZ.CNF", "QZ.CNF",
       [](const TempDir& host, const std::string& path) {
         DoAsNobody(host, {"/bin/ln", "-s", "/dev/zero", path});
       }},
      {"a link to a FIFO as the log", "LOGS/QZ.LOG",
       [](const TempDir& host, const std::string& path) {
         DoAsNobody(host, {"/usr/bin/mkfifo", host.PathOf("BULL/pipe")});
         DoAsNobody(host, {"/bin/ln", "-s", host.PathOf("BULL/pipe"), path});
       }},
      {"a device as the log", "LOGS/QZ.LOG",
       [](const TempDir&, const std::string& path) {
         ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PreparedHost host(User::kRoot);
    host.RunFirstAndGrowLog();
    OpenToOthers(host.Host());
    chmod(host.Host().PathOf("LOGS").c_str(), 0777);
    const std::string path = host.Host().PathOf(c.File);
    DoAsNobody(host.Host(), {"/bin/rm", path});
    c.Plant(host.Host(), path);
    Snapshot before = TakeSnapshot(host.Host());
    StartedCommand run(ToolCommand(kBulletins), HostEnvironment(host.Host()), host.Host().Path());
    RunResult done = FinishPromptly(run);
    std::string host_dir = host.Host().Path();
    std::transform(host_dir.begin(), host_dir.end(), host_dir.begin(), [](char ch) { return std::toupper(ch); });
    EXPECT_EQ(done.Output, std::string(c.File) == "QZ.CNF"
                               ? "QZLOG Analyser v4.11\n\n[CNF10] Cannot open file: " + host_dir + "\\QZ.CNF\n"
                               : "QZLOG Analyser v4.11\nScanning LOG file. Please wait...\n\n[CNF10] Cannot open "
                                 "file: LOGS\\QZ.LOG\n");
    EXPECT_EQ(done.ExitCode, 0);
    EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
  }
}

// ---------------------------------------------------------------------------
// Signals and leftovers

TEST(HostileDirectory, AStopSignalEndsTheRunWith128PlusTheSignalAndItsLinesShown) {
  QZ_SKIP_ON_WINDOWS("needs POSIX signals (kill); tests/windows/ tests Ctrl-C and Ctrl-Break");
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    PreparedHost host(User::kRoot);
    host.RunFirstAndGrowLog();
    Snapshot before = TakeSnapshot(host.Host());
    HeldLock other_run(host.Host().PathOf(kDataLock));
    StartedCommand run(ToolCommand(kBulletins), HostEnvironment(host.Host()), host.Host().Path());
    WaitUntilItWaitsFor(run.Pid(), host.Host().PathOf(kDataLock));
    kill(run.Pid(), signal_number);
    RunResult done = run.Finish();
    EXPECT_EQ(done.Output, "QZLOG Analyser v4.11\n");  // flushed before the wait
    EXPECT_EQ(done.ExitCode, 128 + signal_number);
    // Ended by the signal itself, not by an exit code that looks like it: a
    // shell running the host's batch then stops on Ctrl-C as well.
    EXPECT_EQ(done.Signal, signal_number);
    EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
  }
}

// A run started with hang-ups ignored (nohup, a background job of a batch)
// goes on through one, as it always did.
TEST(HostileDirectory, ASignalTheRunWasStartedWithIgnoredStaysIgnored) {
  QZ_SKIP_ON_WINDOWS("needs POSIX signals (kill); tests/windows/ tests Ctrl-C and Ctrl-Break");
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  HeldLock other_run(host.Host().PathOf(kDataLock));
  std::vector<std::string> command = {"/usr/bin/nohup"};
  for (const std::string& word : ToolCommand(kBulletins)) command.push_back(word);
  StartedCommand run(command, HostEnvironment(host.Host()), host.Host().Path());
  WaitUntilItWaitsFor(run.Pid(), host.Host().PathOf(kDataLock));
  kill(run.Pid(), SIGHUP);
  std::this_thread::sleep_for(100ms);
  other_run.Release();
  RunResult done = run.Finish();
  EXPECT_EQ(done.Output, kCompleteRunOutput);
  EXPECT_EQ(done.ExitCode, 0);
  EXPECT_EQ(TakeSnapshot(host.Host()).at("DATA/QZLOGDTA.1"), ReferenceAfterSecondRun().at("DATA/QZLOGDTA.1"));
}

TEST(HostileDirectory, AStopSignalWhileTheStatisticsFileIsWrittenRemovesItsTemporaryFile) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to hold the run inside its write";
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    PreparedHost host(User::kRoot);
    host.RunFirstAndGrowLog();
    Snapshot before = TakeSnapshot(host.Host());
    // The flush of the statistics file's temporary file is held up for long
    // enough to be caught in the act.
    std::vector<std::string> command = {
        "/usr/bin/strace", "-f", "-o", "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:delay_enter=3000000"};
    for (const std::string& word : ToolCommand(kBulletins)) command.push_back(word);
    StartedCommand traced(command, HostEnvironment(host.Host()), host.Host().Path());
    ASSERT_TRUE(PollUntil([&] { return HasTemporary(host.Host(), "DATA"); })) << "the run never began to save";
    pid_t tool = TracedChild(traced.Pid());
    ASSERT_GT(tool, 0);
    kill(tool, signal_number);
    RunResult done = traced.Finish();
    EXPECT_EQ(done.Output, kCompleteRunOutput);  // every line up to the stop, flushed
    EXPECT_EQ(done.ExitCode, 128 + signal_number);
    EXPECT_EQ(done.Signal, signal_number);
    EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
  }
}

pid_t EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

void MakeSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  close(fd);
}

// What another user planted, the same in either directory. The test's own
// process is root's and still runs: a root run may signal it, a run as the
// board's user may not (EPERM), and both must take it as alive.
TEST(HostileDirectory, LeftoversOfEndedRunsAreRemovedAndNothingElse) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  for (User user : {User::kRoot, User::kNobody}) {
    SCOPED_TRACE(user == User::kRoot ? "root runs" : "nobody runs, the running process is root's");
    PreparedHost host(user);
    host.RunFirstAndGrowLog();
    OpenToOthers(host.Host());
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(getpid());
    const std::vector<std::string> removed = {".qzlogans-" + ended + "-0.tmp", ".qzlogans-" + ended + "-99.tmp",
                                              ".qzlogans-" + ended + "-0123456789abcdef.tmp"};
    const std::vector<std::string> kept = {
        ".qzlogans-" + running + "-5.tmp",                 // a process that still runs
        ".qzlogans-" + running + "-0123456789abcdef.tmp",  // the same, of the random form
        ".qzlogans-" + ended + "-100.tmp",                 // no attempt number of the earlier form
        ".qzlogans-" + ended + "-0123456789ABCDEF.tmp",    // no random part of this tool's
        ".qzlogans-" + ended + "-5.tmp.bak",
        ".qzlogans-notes.tmp",
        "qzlogans-" + ended + "-5.tmp",
        ".qzlogans--5.tmp"};
    // Named like leftovers, but no regular files: never this tool's.
    const std::string link_name = ".qzlogans-" + ended + "-1.tmp";
    const std::string fifo_name = ".qzlogans-" + ended + "-2.tmp";
    const std::string socket_name = ".qzlogans-" + ended + "-3.tmp";
    for (const std::string directory : {"DATA/", "BULL/"}) {
      for (const std::string& name : removed)
        DoAsNobody(host.Host(), {"/usr/bin/touch", host.Host().PathOf(directory + name)});
      for (const std::string& name : kept)
        DoAsNobody(host.Host(), {"/usr/bin/touch", host.Host().PathOf(directory + name)});
      DoAsNobody(host.Host(), {"/bin/ln", "-s", "QZLOGDTA.1", host.Host().PathOf(directory + link_name)});
      DoAsNobody(host.Host(), {"/usr/bin/mkfifo", host.Host().PathOf(directory + fifo_name)});
      MakeSocket(host.Host().PathOf(directory + socket_name));
    }
    Snapshot expected = Expected(TakeSnapshot(host.Host()), kReplacedFiles);
    for (const char* directory : {"DATA/", "BULL/"}) {
      for (const std::string& name : removed) expected.erase(directory + name);
    }
    RunResult run = host.Run(kBulletins);
    EXPECT_EQ(run.Output, kCompleteRunOutput);
    EXPECT_EQ(Differences(expected, TakeSnapshot(host.Host())), std::vector<std::string>{});
  }
}

// The run is process 1 of a namespace of its own, so its id is known
// beforehand and another user can plant names for it ahead: every name of the
// earlier form, and the sixteen names of the random form whose digits are all
// one digit, so that a run whose digits did not vary along the name would
// find its every draw taken.
TEST(HostileDirectory, TemporaryNamesPlantedAheadDoNotBlockTheRun) {
  if (!CanRunAsNobody() || access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "needs root, setpriv and unshare";
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  OpenToOthers(host.Host());
  std::vector<std::string> planted = {"/usr/bin/touch"};
  for (const std::string directory : {"DATA/", "BULL/"}) {
    for (int n = 0; n < 100; ++n)
      planted.push_back(host.Host().PathOf(directory + ".qzlogans-1-" + std::to_string(n) + ".tmp"));
    for (char digit : std::string_view("0123456789abcdef")) {
      planted.push_back(host.Host().PathOf(directory + ".qzlogans-1-" + std::string(16, digit) + ".tmp"));
    }
  }
  DoAsNobody(host.Host(), planted);
  Snapshot before = TakeSnapshot(host.Host());
  std::vector<std::string> command = {"/usr/bin/unshare", "--pid", "--fork", "--"};
  for (const std::string& word : ToolCommand(kBulletins)) command.push_back(word);
  RunResult run = RunCommand(command, HostEnvironment(host.Host()), host.Host().Path());
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(Differences(Expected(before, kReplacedFiles), TakeSnapshot(host.Host())), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// What is no regular file

TEST(HostileDirectory, WhatIsNoRegularFileIsNeitherReadNorReplaced) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  const LinkCase cases[] = {
      {"a FIFO another user made in the statistics file's place: no wait for ever",
       [](const TempDir& host, const Vault&) {
         DoAsNobody(host, {"/bin/rm", host.PathOf("DATA/QZLOGDTA.1")});
         DoAsNobody(host, {"/usr/bin/mkfifo", host.PathOf("DATA/QZLOGDTA.1")});
       },
       &kCannotReadDatafile, 1, &kNothing},
      {"a socket in the statistics file's place",
       [](const TempDir& host, const Vault&) {
         fs::remove(host.PathOf("DATA/QZLOGDTA.1"));
         MakeSocket(host.PathOf("DATA/QZLOGDTA.1"));
       },
       &kCannotReadDatafile, 1, &kNothing},
      {"a device in the statistics file's place",
       [](const TempDir& host, const Vault&) {
         fs::remove(host.PathOf("DATA/QZLOGDTA.1"));
         ASSERT_EQ(mknod(host.PathOf("DATA/QZLOGDTA.1").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
       },
       &kCannotReadDatafile, 1, &kNothing},
      {"a FIFO another user made in the first bulletin's place",
       [](const TempDir& host, const Vault&) {
         DoAsNobody(host, {"/bin/rm", host.PathOf("BULL/3")});
         DoAsNobody(host, {"/usr/bin/mkfifo", host.PathOf("BULL/3")});
       },
       &kCannotWrite3, 1, &kStats},
  };
  for (const LinkCase& c : cases) RunLinkCase(c);
}

// ---------------------------------------------------------------------------
// The statistics file's rename reaches the disk

TEST(HostileDirectory, TheStatisticsFilesDirectoryIsSyncedAfterTheRename) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to see the system calls";
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  TempDir trace_dir;
  std::vector<std::string> command = {
      "/usr/bin/strace", "-f", "-y", "-o", trace_dir.PathOf("trace"), "-e", "trace=fsync,rename,renameat,renameat2"};
  for (const std::string& word : ToolCommand(kBulletins)) command.push_back(word);
  ASSERT_EQ(RunCommand(command, HostEnvironment(host.Host()), host.Host().Path()).Output, kCompleteRunOutput);
  std::ifstream trace(trace_dir.PathOf("trace"));
  bool renamed = false;
  bool synced = false;
  const std::string data_dir = "<" + fs::canonical(host.Host().PathOf("DATA")).string() + ">";
  for (std::string line; std::getline(trace, line);) {
    if (line.find("rename") != std::string::npos && line.find("QZLOGDTA.1\"") != std::string::npos) renamed = true;
    if (renamed && line.find("fsync(") != std::string::npos && line.find(data_dir + ")") != std::string::npos)
      synced = true;
  }
  EXPECT_TRUE(renamed);
  EXPECT_TRUE(synced);
}

}  // namespace
}  // namespace qz::testing
