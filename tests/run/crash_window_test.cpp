// A run killed, or failed by an I/O error, at any system call of its saves,
// end to end through the real binary under strace's fault injection, then
// followed by the next ordinary run: the books (the statistics file and the
// bulletins) come out exactly as those of the same runs without the fault.
// Every call is counted once, and nothing is lost.
//
// The board's runs: run 1 over a log whose end is a short call (all in its
// last minute) and a call inside an open transfer block; the block goes on,
// and a short call on the next day ends the log of run 2, the run that is
// faulted; one more call, then run 3. A run that went on from the wrong
// place counts a short call twice or loses the rest of the block.
//
// Which call a fault hits is found by tracing run 2 once without one and
// numbering its calls by name, as strace's "when=" counts them; no count
// that depends on the C library is written down here.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/host_fixture.h"
#include "support/hostile_host.h"
#include "support/prepared_host.h"
#include "support/stats_file_bytes.h"
#include "support/system_call_trace.h"

namespace qz::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kRunOneLog = {
    " 3-01 09:05 ANSWER 14400",  // slot 23: 14400, ZMODEM 2 sent
    " 3-01 09:05   PASS",       " 3-01 09:06   ZMODEM TX: 2 FILES",
    " 3-01 09:20 DISCON",
    " 3-01 09:30 ANSWER 2400",  // slot 23: 2400, a short call
    " 3-01 09:30   PASS",       " 3-01 09:30 DISCON",
    " 3-01 09:40 ANSWER 9600",  // slot 23: 9600, ZMODEM 1 sent and 1 received
    " 3-01 09:40   PASS",       " 3-01 09:41   ZMODEM LOG",
    " 3-01 09:42   TX: A.ZIP",
};
const std::vector<std::string> kAddedForRunTwo = {
    " 3-01 09:50   RX: B.ZIP", " 3-01 09:51   ZMODEM END", " 3-01 09:55 DISCON",
    " 3-02 10:00 ANSWER 4800",  // slot 24: 4800, a short call in the log's last minute
    " 3-02 10:00   PASS",      " 3-02 10:00 DISCON",
};
const std::vector<std::string> kAddedForRunThree = {
    " 3-02 11:00 ANSWER 14400",  // slot 24: 14400, XMODEM 1 sent
    " 3-02 11:00   PASS",
    " 3-02 11:01   XMODEM TX: 1 FILES",
    " 3-02 11:10 DISCON",
};

const char* const kRecord = "DATA/QZLOGPOS.1";
const char* const kHistory = "DATA/QZLOGHIS.1";
const std::string kTemporary = "<temporary>";

// A host in LOGS, DATA and BULL after run 1, with the log grown for run 2.
class BoardHost {
 public:
  BoardHost() {
    host_.Write("QZ.CNF", StandardConfig(kHostPaths));
    host_.Write("LOGS/QZ.LOG", CrLf(kRunOneLog));
    host_.MakeDir("DATA");
    host_.MakeDir("BULL");
    RunResult first = Run();
    EXPECT_EQ(first.Output, kCompleteRunOutput);
    Append(kAddedForRunTwo);
  }

  // The host starts a new log, in place of the one run 1 read.
  void StartNewLog(const std::vector<std::string>& lines) const { host_.Write("LOGS/QZ.LOG", CrLf(lines)); }
  void Append(const std::vector<std::string>& lines) const {
    std::ofstream(host_.PathOf("LOGS/QZ.LOG"), std::ios::binary | std::ios::app) << CrLf(lines);
  }
  RunResult Run() const { return RunInHost(host_, kBulletins); }
  RunResult RunTraced(const std::string& trace, const std::vector<std::string>& options) const {
    return qz::testing::RunTraced(host_, trace, options, kBulletins);
  }
  // The host's path as a trace shows it.
  std::string Root() const { return fs::canonical(host_.Path()).string(); }
  const TempDir& Dir() const { return host_; }

 private:
  TempDir host_;
};

// A path of a trace relative to the host, with a temporary file's random
// name as kTemporary; "" for one outside the host.
std::string InHost(const std::string& path, const std::string& root) {
  if (!path.starts_with(root + "/")) return "";
  fs::path relative = fs::path(path).lexically_relative(root);
  if (relative.filename().string().starts_with(".qzlogans-")) relative.replace_filename(kTemporary);
  return relative.string();
}

bool IsTemporary(const std::string& relative) { return fs::path(relative).filename() == kTemporary; }

// The reference: the same runs without a fault, run 2 traced.
struct Reference {
  Snapshot Before;  // after run 1, the log grown
  Snapshot AfterRunTwo;
  Snapshot AfterRunThree;
  std::vector<TracedCall> Calls;  // run 2's
  std::string Root;               // the reference host's path in them
};

const Reference& TheReference() {
  static const Reference reference = [] {
    Reference made;
    BoardHost host;
    TempDir traces;
    made.Before = TakeSnapshot(host.Dir());
    RunResult second = host.RunTraced(traces.PathOf("trace"), {});
    EXPECT_EQ(second.Output, kCompleteRunOutput);
    EXPECT_EQ(second.ExitCode, 0);
    made.AfterRunTwo = TakeSnapshot(host.Dir());
    made.Calls = ReadTrace(traces.PathOf("trace"));
    made.Root = host.Root();
    host.Append(kAddedForRunThree);
    EXPECT_EQ(host.Run().Output, kCompleteRunOutput);
    made.AfterRunThree = TakeSnapshot(host.Dir());
    return made;
  }();
  return reference;
}

// The statistics file, the bulletins, the lock files and nothing else: the
// record may be another after a fault and still fit.
Snapshot Books(Snapshot files) {
  files.erase(kRecord);
  return files;
}

// ---------------------------------------------------------------------------
// The statistics file of the runs without a fault, by hand

constexpr int kZmodem = 1;   // E0 of the standard QZ.CNF
constexpr int kXmodem = 19;  // the first of the host's own protocols

std::string StatisticsAfterRunThree() {
  StatsImageBytes stats;
  stats.Stamp(23, " 3-01 09:55").Hour(23, 9, 3);
  stats.Speed(23, 2, 1).Speed(23, 4, 1).Speed(23, 7, 1);  // 14400, 9600, 2400
  stats.Sent(23, kZmodem, 3).Received(23, kZmodem, 1);
  stats.Stamp(24, " 3-02 11:10").Hour(24, 10, 1).Hour(24, 11, 1);
  stats.Speed(24, 2, 1).Speed(24, 6, 1);  // 14400, 4800
  stats.Sent(24, kXmodem, 1);
  return stats.Bytes();
}

TEST(CrashWindowReference, TheRunsWithoutAFaultCountEachCallAndFileOnce) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to trace the run";
  EXPECT_EQ(TheReference().AfterRunThree.at("DATA/QZLOGDTA.1"), StatisticsAfterRunThree());
}

// ---------------------------------------------------------------------------
// Where faults are put, and what the faulty run must end with

// A fault at one system call of run 2.
struct FaultPoint {
  std::string Call;
  int Occurrence = 0;
  std::string Fault;      // "signal=KILL", "error=EIO", ...
  std::string Subject;    // the file or directory the call works on, in the host
  std::size_t Index = 0;  // of the call in the reference's run 2
  // For an error: the console output and exit code the run ends with; the
  // files the reference's run 2 replaced before this call are as it left
  // them, the rest as they were. A sync of a directory may instead fail
  // nothing, or stop the run at any file of that directory.
  std::string Output;
  int ExitCode = 0;
  bool AnyFileOfTheDirectory = false;
  // The fault lasts: every call of this name fails from this one on, as on
  // a file that cannot be opened, where a second look would fail again.
  bool Lasting = false;
  // The run may instead get past the fault (a second look at a file that
  // failed once) and end as the reference's run 2, every file alike.
  bool MayGoOn = false;
  // The history could not be read: the run writes every other file as the
  // reference's run 2 did and leaves the history as it was.
  bool HistoryLeft = false;

  std::string Injection() const {
    return "inject=" + Call + ":" + Fault + ":when=" + std::to_string(Occurrence) + (Lasting ? "+" : "");
  }
  std::string Describe() const {
    return Call + " #" + std::to_string(Occurrence) + (Lasting ? " on" : "") + " " + Fault + " on " + Subject;
  }
};

bool ChangesFiles(const TracedCall& call) {
  static const std::set<std::string> kChanging = {
      "write",    "pwrite64", "writev", "fsync",     "fdatasync", "rename",   "renameat", "renameat2", "unlink",
      "unlinkat", "fchmod",   "fchown", "ftruncate", "linkat",    "fchmodat", "openat",   "fchownat"};
  if (!kChanging.contains(call.Name) || OnConsole(call)) return false;
  return call.Name != "openat" || Creates(call);
}

bool Syncs(const TracedCall& call) { return call.Name == "fsync" || call.Name == "fdatasync"; }
bool Writes(const TracedCall& call) { return call.Name == "write" || call.Name == "pwrite64" || call.Name == "writev"; }
bool Reads(const TracedCall& call) {
  return call.Name == "read" || call.Name == "pread64" || call.Name == "readv" || call.Name == "preadv" ||
         call.Name == "preadv2";
}
bool CreatesFile(const TracedCall& call) { return call.Name == "openat" && Creates(call); }
bool Opens(const TracedCall& call) { return call.Name == "openat" || call.Name == "open"; }
bool Renames(const TracedCall& call) { return call.Name.starts_with("rename"); }

// What each temporary file of run 2 became, by its full path.
std::map<std::string, std::string> TemporaryTargets(const Reference& reference) {
  std::map<std::string, std::string> targets;
  for (const TracedCall& call : reference.Calls) {
    if (Renames(call)) targets[CallPath(call)] = InHost(RenameTarget(call), reference.Root);
  }
  return targets;
}

// The files run 2 replaced, in the order it replaced them.
std::vector<std::string> ReplacedInOrder(const Reference& reference) {
  std::vector<std::string> files;
  for (const TracedCall& call : reference.Calls) {
    if (Renames(call)) files.push_back(InHost(RenameTarget(call), reference.Root));
  }
  return files;
}

// From the console line before the saves (or the first temporary file, if
// one comes before it) to the end of the run.
std::size_t SavesBegin(const Reference& reference) {
  for (std::size_t i = 0; i < reference.Calls.size(); ++i) {
    const TracedCall& call = reference.Calls[i];
    bool writing_line = OnConsole(call) && call.Text.find("Writing output files.") != std::string::npos;
    bool temporary = CreatesFile(call) && IsTemporary(InHost(CallPath(call), reference.Root));
    if (writing_line || temporary) return i;
  }
  ADD_FAILURE() << "run 2 never began to save";
  return reference.Calls.size();
}

// What run 2 had printed before its call `index`.
std::string PrintedBefore(const Reference& reference, std::size_t index) {
  std::string printed;
  for (std::size_t i = 0; i < index; ++i) {
    const TracedCall& call = reference.Calls[i];
    if (Writes(call) && OnConsole(call)) printed += QuotedArguments(call).at(0);
  }
  return printed;
}

std::string DosName(const std::string& file) {
  std::string dos = file;
  for (char& c : dos) c = c == '/' ? '\\' : c;
  return dos;
}

std::string StopLine(const std::string& file) {
  return (file.starts_with("DATA/") ? "Unable to save datafile: " : "Unable to write file: ") + DosName(file);
}

FaultPoint PointAt(const Reference& reference, std::size_t index, const std::string& fault) {
  const TracedCall& call = reference.Calls[index];
  FaultPoint point;
  point.Call = call.Name;
  point.Occurrence = call.Occurrence;
  point.Fault = fault;
  point.Subject = InHost(CallPath(call), reference.Root);
  point.Index = index;
  return point;
}

// A kill (as a power cut would stop it, but with what was written kept),
// and a stop signal, at each call that changes a file from the saves on: a
// signal at any other call leaves what one at the next of these leaves.
std::vector<FaultPoint> SignalPoints(const Reference& reference) {
  std::vector<FaultPoint> points;
  for (std::size_t i = SavesBegin(reference); i < reference.Calls.size(); ++i) {
    if (!ChangesFiles(reference.Calls[i])) continue;
    points.push_back(PointAt(reference, i, "signal=KILL"));
    points.push_back(PointAt(reference, i, "signal=TERM"));
  }
  return points;
}

// An I/O error at each step on a temporary file (create, write, sync, close,
// rename), a full disk where one can be, and an I/O error at each sync of a
// directory.
std::vector<FaultPoint> SaveErrorPoints(const Reference& reference) {
  const std::map<std::string, std::string> targets = TemporaryTargets(reference);
  std::vector<FaultPoint> points;
  for (std::size_t i = SavesBegin(reference); i < reference.Calls.size(); ++i) {
    const TracedCall& call = reference.Calls[i];
    FaultPoint point = PointAt(reference, i, "error=EIO");
    bool fills = CreatesFile(call) || Writes(call);
    if (IsTemporary(point.Subject) && (fills || Syncs(call) || call.Name == "close" || Renames(call))) {
      point.Output = Output("\n" + StopLine(targets.at(CallPath(call))) + "\n");
      point.ExitCode = 1;
    } else if (Syncs(call) && (point.Subject == "DATA" || point.Subject == "BULL")) {
      point.AnyFileOfTheDirectory = true;
    } else {
      continue;
    }
    points.push_back(point);
    if (fills) {
      point.Fault = "error=ENOSPC";
      points.push_back(point);
    }
  }
  return points;
}

bool IsKeptDataFile(const std::string& subject) { return subject == "DATA/QZLOGDTA.1" || subject == kRecord; }

// The statistics file or the record failing to open at one of the run's
// looks at it (an I/O error, no memory or descriptor left): the file is there
// and may hold days the log no longer has, so it is never counted afresh.
// The run stops before reading the log, as for a file that cannot be read,
// or, when the fault hit one look only, gets past it as if there were none.
// A lasting fault, as on a damaged disk, always stops it.
std::vector<FaultPoint> KeptFileOpenErrorPoints(const Reference& reference) {
  std::vector<FaultPoint> points;
  for (std::size_t i = 0; i < SavesBegin(reference); ++i) {
    const TracedCall& call = reference.Calls[i];
    if (!Opens(call) || !IsKeptDataFile(InHost(CallPath(call), reference.Root))) continue;
    FaultPoint point = PointAt(reference, i, "error=EIO");
    point.Output = PrintedBefore(reference, i) + "\nUnable to read datafile: " + DosName(point.Subject) + "\n";
    point.ExitCode = 1;
    point.MayGoOn = true;
    points.push_back(point);
    point.MayGoOn = false;
    point.Lasting = true;
    points.push_back(point);
    if (call.Text.find("O_RDWR") == std::string::npos) continue;
    for (const char* error : {"error=ENOMEM", "error=EMFILE", "error=ENFILE"}) {
      point.Fault = error;
      points.push_back(point);
    }
  }
  return points;
}

// An I/O error at each read of the log, the statistics file and the record,
// and at each opening of the log: the run stops with nothing written. One at
// the opening or a read of the history: the run writes everything else and
// then stops, the history left as it was.
std::vector<FaultPoint> InputErrorPoints(const Reference& reference) {
  std::vector<FaultPoint> points = KeptFileOpenErrorPoints(reference);
  for (std::size_t i = 0; i < reference.Calls.size(); ++i) {
    FaultPoint point = PointAt(reference, i, "error=EIO");
    std::string line;
    const bool history_open = Opens(reference.Calls[i]) && i < SavesBegin(reference);
    if ((Reads(reference.Calls[i]) || history_open) && point.Subject == kHistory) {
      point.Output = Output("\nUnable to read history: " + DosName(kHistory) + "\n");
      point.ExitCode = 1;
      point.HistoryLeft = true;
      point.MayGoOn = history_open;  // a look that failed once, as for the statistics file
      points.push_back(point);
      continue;
    }
    if (Reads(reference.Calls[i]) && point.Subject == "LOGS/QZ.LOG") {
      line = "Unable to read file: ";
      point.ExitCode = 1;
    } else if (Reads(reference.Calls[i]) && point.Subject.starts_with("DATA/QZLOG")) {
      line = "Unable to read datafile: ";
      point.ExitCode = 1;
    } else if (reference.Calls[i].Name == "openat" && point.Subject == "LOGS/QZ.LOG") {
      line = "[CNF10] Cannot open file: ";
    } else {
      continue;
    }
    point.Output = PrintedBefore(reference, i) + "\n" + line + DosName(point.Subject) + "\n";
    points.push_back(point);
  }
  return points;
}

// ---------------------------------------------------------------------------
// Runs with a fault, and the run after

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "; ") + line;
  return text;
}

std::string Ending(const RunResult& run) {
  std::string shown;
  for (char c : run.Output) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
  return "ended with exit code " + std::to_string(run.ExitCode) + " and \"" + shown + "\"";
}

// The files before the run, with those it replaced before its call `index`
// as the run without a fault left them.
Snapshot ReplacedBefore(const Reference& reference, std::size_t index) {
  Snapshot expected = reference.Before;
  for (std::size_t i = 0; i < index && i < reference.Calls.size(); ++i) {
    if (!Renames(reference.Calls[i])) continue;
    std::string replaced = InHost(RenameTarget(reference.Calls[i]), reference.Root);
    expected[replaced] = reference.AfterRunTwo.at(replaced);
  }
  return expected;
}

bool LeavesTemporary(const Snapshot& files) {
  for (const auto& [name, bytes] : files) {
    if (fs::path(name).filename().string().starts_with(".qzlogans-")) return true;
  }
  return false;
}

// What is wrong with the end of a run that met an injected error; "" when
// nothing is.
std::string ErrorRunProblem(const FaultPoint& point, const RunResult& run, const Snapshot& after,
                            const Reference& reference) {
  if (point.MayGoOn && run.Output == kCompleteRunOutput && run.ExitCode == 0) {
    std::vector<std::string> changed = Differences(ReplacedBefore(reference, reference.Calls.size()), after);
    return changed.empty() ? "" : "went on and left " + Joined(changed);
  }
  if (point.AnyFileOfTheDirectory) {
    bool went_on = run.Output == kCompleteRunOutput && run.ExitCode == 0;
    bool stopped = false;
    for (const std::string& file : ReplacedInOrder(reference)) {
      stopped = stopped || (file.starts_with(point.Subject + "/") &&
                            run.Output == Output("\n" + StopLine(file) + "\n") && run.ExitCode == 1);
    }
    if (!went_on && !stopped) return Ending(run);
    std::vector<std::string> changed =
        Differences(ReplacedBefore(reference, went_on ? reference.Calls.size() : point.Index), after);
    return changed.empty() ? "" : "left " + Joined(changed);
  }
  if (run.Output != point.Output || run.ExitCode != point.ExitCode) return Ending(run);
  Snapshot expected = ReplacedBefore(reference, point.HistoryLeft ? reference.Calls.size() : point.Index);
  if (point.HistoryLeft) expected[kHistory] = reference.Before.at(kHistory);
  std::vector<std::string> changed = Differences(expected, after);
  return changed.empty() ? "" : "left " + Joined(changed);
}

// The fault was put where it was meant to go: a kill killed, and the
// injected call of the faulty run is the reference's, on the same file or
// directory. "" when so.
std::string MissedProblem(const FaultPoint& point, const RunResult& run, const std::vector<TracedCall>& calls,
                          const std::string& root) {
  if (point.Fault == "signal=KILL") return run.Signal == SIGKILL ? "" : "was not killed: " + Ending(run);
  if (point.Fault == "signal=TERM") return run.Signal == SIGTERM ? "" : "was not stopped: " + Ending(run);
  for (const TracedCall& call : calls) {
    if (call.Name != point.Call || call.Occurrence != point.Occurrence) continue;
    if (!Injected(call) || InHost(CallPath(call), root) != point.Subject) return "the fault missed: " + call.Text;
    return "";
  }
  return "ended before the call";
}

// Run 2 with the fault, then run 3 without one; "" when all is as it must be.
std::string FaultProblem(const FaultPoint& point, const Reference& reference) {
  BoardHost host;
  TempDir traces;
  RunResult faulty = host.RunTraced(traces.PathOf("trace"), {"trace=" + point.Call, point.Injection()});
  std::string problem = MissedProblem(point, faulty, ReadTrace(traces.PathOf("trace")), host.Root());
  if (problem.empty() && point.Fault == "signal=TERM" && LeavesTemporary(TakeSnapshot(host.Dir()))) {
    problem = "left a temporary file";
  }
  if (problem.empty() && point.Fault.starts_with("error=")) {
    problem = ErrorRunProblem(point, faulty, TakeSnapshot(host.Dir()), reference);
  }
  if (!problem.empty()) return point.Describe() + ": run 2 " + problem;
  host.Append(kAddedForRunThree);
  RunResult next = host.Run();
  if (next.Output != kCompleteRunOutput || next.ExitCode != 0) return point.Describe() + ": run 3 " + Ending(next);
  std::vector<std::string> changed = Differences(Books(reference.AfterRunThree), Books(TakeSnapshot(host.Dir())));
  return changed.empty() ? "" : point.Describe() + ": after run 3 " + Joined(changed);
}

std::vector<std::string> SweepProblems(const std::vector<FaultPoint>& points, const Reference& reference) {
  std::vector<std::string> problems;
  for (const FaultPoint& point : points) {
    std::string problem = FaultProblem(point, reference);
    if (!problem.empty()) problems.push_back(problem);
  }
  return problems;
}

TEST(CrashWindow, AKillOrAStopSignalAtAnyStepOfTheSavesLosesNoCallAndCountsNoneTwice) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to signal the run at a system call";
  std::vector<FaultPoint> points = SignalPoints(TheReference());
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(SweepProblems(points, TheReference()), std::vector<std::string>{});
}

TEST(CrashWindow, AnIoErrorAtAnyStepOfTheSavesStopsTheRunAndTheNextRunMakesUpForIt) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to fail a system call";
  std::vector<FaultPoint> points = SaveErrorPoints(TheReference());
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(SweepProblems(points, TheReference()), std::vector<std::string>{});
}

TEST(CrashWindow, AnIoErrorWhileTheLogTheTableOrTheRecordIsOpenedOrReadStopsTheRunWithNothingWritten) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to fail a system call";
  std::vector<FaultPoint> points = InputErrorPoints(TheReference());
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(SweepProblems(points, TheReference()), std::vector<std::string>{});
}

// A new log that begins later on the kept day: the calls before 10:00 are in
// the statistics file alone.
const std::vector<std::string> kNewLog = {
    " 3-01 10:00 ANSWER 2400",  // slot 23: 2400
    " 3-01 10:00   PASS",
    " 3-01 10:05 DISCON",
};

// The open of the statistics file for reading and writing failing once, by
// any fault but those its save fails on too: had the run taken the file for
// a new one, the save would have put a table of the new log alone in its
// place. The run stops with nothing written, and the next run counts the
// new log on the kept days as a run without the fault does.
TEST(CrashWindow, AStatisticsFileThatFailsToOpenIsNeverTakenForANewOne) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to fail a system call";
  BoardHost reference;
  reference.StartNewLog(kNewLog);
  TempDir traces;
  ASSERT_EQ(reference.RunTraced(traces.PathOf("trace"), {}).Output, kCompleteRunOutput);
  int occurrence = 0;
  for (const TracedCall& call : ReadTrace(traces.PathOf("trace"))) {
    bool for_update = call.Text.find("O_RDWR") != std::string::npos;
    if (occurrence == 0 && Opens(call) && for_update && InHost(CallPath(call), reference.Root()) == "DATA/QZLOGDTA.1") {
      occurrence = call.Occurrence;
    }
  }
  ASSERT_NE(occurrence, 0);

  for (const char* error : {"EIO", "ENOMEM", "EMFILE", "ENFILE"}) {
    SCOPED_TRACE(error);
    BoardHost host;
    host.StartNewLog(kNewLog);
    Snapshot before = TakeSnapshot(host.Dir());
    std::string injection = "inject=openat:error=" + std::string(error) + ":when=" + std::to_string(occurrence);
    RunResult faulty = host.RunTraced(traces.PathOf("faulty"), {"trace=openat", injection});
    EXPECT_EQ(faulty.Output, "QZLOG Analyser v4.11\n\nUnable to read datafile: DATA\\QZLOGDTA.1\n");
    EXPECT_EQ(faulty.ExitCode, 1);
    EXPECT_EQ(Differences(before, TakeSnapshot(host.Dir())), std::vector<std::string>{});
    EXPECT_EQ(host.Run().Output, kCompleteRunOutput);
    EXPECT_EQ(Differences(TakeSnapshot(reference.Dir()), TakeSnapshot(host.Dir())), std::vector<std::string>{});
  }
}

// ---------------------------------------------------------------------------
// What a power cut could undo

// Where in run 2 the first call of this name on this file or directory of
// the host lies at or after `from`; the end when there is none.
std::size_t Find(const Reference& reference, bool (*kind)(const TracedCall&), const std::string& subject,
                 std::size_t from = 0) {
  for (std::size_t i = from; i < reference.Calls.size(); ++i) {
    if (kind(reference.Calls[i]) && InHost(CallPath(reference.Calls[i]), reference.Root) == subject) return i;
  }
  return reference.Calls.size();
}

// Where run 2 renamed a temporary file to `file`, and the full path of that
// temporary file.
std::size_t RenameTo(const Reference& reference, const std::string& file, std::string& temporary) {
  for (std::size_t i = 0; i < reference.Calls.size(); ++i) {
    if (Renames(reference.Calls[i]) && InHost(RenameTarget(reference.Calls[i]), reference.Root) == file) {
      temporary = CallPath(reference.Calls[i]);
      return i;
    }
  }
  return reference.Calls.size();
}

// Each file's data is on the disk before its name, the record's name before
// the history's and the history's before the statistics file's, and the
// bulletins' names once they are all in place; so whatever a power cut
// leaves fits together. And the run opens
// the log once, so that what the record says of the log is of the file read.
TEST(CrashWindow, EachFileIsOnTheDiskBeforeItsNameAndTheRecordBeforeTheStatisticsFile) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to see the system calls";
  const Reference& reference = TheReference();
  const std::size_t end = reference.Calls.size();
  std::vector<std::string> broken;
  std::size_t last_bulletin = 0;
  for (const std::string& file : ReplacedInOrder(reference)) {
    std::string temporary;
    std::size_t renamed = RenameTo(reference, file, temporary);
    std::size_t written = 0;
    std::size_t synced = end;
    for (std::size_t i = 0; i < renamed; ++i) {
      if (CallPath(reference.Calls[i]) != temporary) continue;
      if (Writes(reference.Calls[i])) written = i;
      if (Syncs(reference.Calls[i])) synced = i;
    }
    if (synced == end || synced < written) broken.push_back(file + " renamed before its data was synced");
    if (file.starts_with("BULL/")) last_bulletin = std::max(last_bulletin, renamed);
  }
  std::string ignored;
  std::size_t record = RenameTo(reference, kRecord, ignored);
  std::size_t history = RenameTo(reference, kHistory, ignored);
  std::size_t stats = RenameTo(reference, "DATA/QZLOGDTA.1", ignored);
  if (record == end || history == end || stats == end) {
    broken.push_back("the record, the history or the statistics file not replaced");
  }
  if (Find(reference, Syncs, "DATA", record) >= history) {
    broken.push_back("the history replaced before the record's name was synced");
  }
  if (Find(reference, Syncs, "DATA", history) >= stats) {
    broken.push_back("the statistics file replaced before the history's name was synced");
  }
  if (Find(reference, Syncs, "DATA", stats) == end) broken.push_back("DATA not synced at the end");
  std::size_t bulletins_synced = Find(reference, Syncs, "BULL");
  if (bulletins_synced < last_bulletin || bulletins_synced == end) {
    broken.push_back("BULL not synced after its last rename");
  } else if (Find(reference, Syncs, "BULL", bulletins_synced + 1) != end) {
    broken.push_back("BULL synced more than once");
  }
  std::size_t log_opened = Find(reference, Opens, "LOGS/QZ.LOG");
  if (log_opened == end || Find(reference, Opens, "LOGS/QZ.LOG", log_opened + 1) != end) {
    broken.push_back("the log not opened exactly once");
  }
  EXPECT_EQ(broken, std::vector<std::string>{});
}

}  // namespace
}  // namespace qz::testing
