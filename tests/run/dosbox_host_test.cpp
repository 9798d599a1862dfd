// The tool beside a DOS host that runs under DOSBox (Debian's dosbox, run
// headless: SDL's dummy video and audio drivers, and examples/dosbox/node.conf,
// which has no sound). A DOS batch file plays the host: DOS's own ECHO appends
// each caller's session to C:\QZ\QZ.LOG, so the lines end in CR LF as DOS
// writes them. After each DOSBox session qzlogans runs on this side, on the
// same directory as drive C: (QZ_DRIVE_C), and the speed bulletin is compared
// byte for byte with one derived by hand.
//
// Every DOSBox runs under `timeout`, which kills it when it hangs: DOSBox
// ignores SIGTERM while its DOS program is busy, so the kill comes soon after.
//
// The node loop of examples/dosbox finds its `dosbox` on a PATH whose first
// `dosbox` notes each start before it runs the real one, so a test counts the
// loop's turns; the loop's waits after a failed turn are cut to nothing
// unless a test is about them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/bulletin_text.h"
#include "support/host_fixture.h"

namespace qz::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDosbox = "/usr/bin/dosbox";
const std::string kNodeConf = std::string(QZ_SOURCE_DIR) + "/examples/dosbox/node.conf";
const std::string kNodeLoop = std::string(QZ_SOURCE_DIR) + "/examples/dosbox/node-loop.sh";
// The host command of the node loop: C:\QZ\SESSION.BAT plays the host.
const std::string kSessionCommand = "CALL C:\\QZ\\SESSION.BAT";

// Two callers, each in a DOSBox session of their own. The first answers on
// the 5th of December at 2400 and hangs up at 21:20, which becomes the kept
// stamp; the second comes the next morning at 14400, stamped with the hour
// blank-padded as the host writes it.
const std::vector<std::string> kFirstCaller = {
    "12-05 21:07 ANSWER 2400 ARQ/V42BIS",
    "12-05 21:08   PASSWORD ACCEPTED",
    "12-05 21:20 DISCONNECT",
};
const std::vector<std::string> kSecondCaller = {
    "12-06  9:12 ANSWER 14400 ARQ/V42BIS",
    "12-06  9:12   PASSWORD ACCEPTED",
    "12-06  9:40 DISCONNECT",
};

// DOS lines that append the caller's lines to the log, one ECHO each. The
// ">>" follows the text directly, so no blank is added at the line's end.
std::vector<std::string> EchoToLog(const std::vector<std::string>& caller) {
  std::vector<std::string> batch;
  for (const std::string& line : caller) batch.push_back("ECHO " + line + ">>C:\\QZ\\QZ.LOG");
  return batch;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// ---------------------------------------------------------------------------
// The speed bulletin, derived by hand. Colours of the standard QZ.CNF: pair 1
// bright cyan, pair 2 bright yellow, pair 3 bright blue, pair 4 bright white,
// pair 5 white, all on black. A change names only the parts that change, and
// a change from bright to normal starts with the reset 0:
//   5->1 [1;36m  5->2 [1;33m  5->4 [1m  1->2 [33m  2->1 [36m  2->3 [34m
//   2->4 [37m    1,2,3->5 [0;37m         4->5 [0m

struct SpeedRow {
  std::string Field;  // the speed, blank-filled to six characters
  std::string Count;
};

// Every count here is 1, the largest count too, so no bar is scaled: each is
// one shade block (byte 178).
Bulletin SpeedBulletin(const std::string& to, const std::string& at, const std::vector<SpeedRow>& rows,
                       const std::string& total) {
  const std::string from = "5th December";
  Bulletin b;
  b.Line("Node: MAIN, Speed statistics from " + from + " to " + to + " at " + at + ". ",
         Esc("1;36") + "Node: " + Esc("33") + "MAIN" + Esc("36") + ", Speed statistics from " + Esc("33") + from +
             Esc("36") + " to " + Esc("33") + to + Esc("36") + " at " + Esc("33") + at + Esc("36") + ". " +
             Esc("0;37"));
  b.Line(" ");
  b.Line("Speed  Connects ", Esc("1;33") + "Speed  Connects " + Esc("0;37"));
  b.Line("=====  ======== ", Esc("1;36") + "=====  ======== " + Esc("0;37"));
  for (const SpeedRow& row : rows) {
    b.Line(row.Field + ":\xB2 " + row.Count + " ", Esc("1;36") + row.Field + Esc("33") + ":" + Esc("34") + "\xB2" +
                                                       Esc("0;37") + " " + Esc("1") + row.Count + Esc("0") + " ");
  }
  b.Line("Total :" + total + " ", Esc("1;36") + "Total " + Esc("33") + ":" + Esc("37") + total + Esc("0") + " ");
  b.Line(" ");
  b.End();
  return b;
}

Bulletin AfterFirstCaller() { return SpeedBulletin("5th December", "21:20", {{"2400  ", "1"}}, "1"); }

// Had the second run counted the first caller again, 2400 would show 2.
Bulletin AfterSecondCaller() { return SpeedBulletin("6th December", "09:40", {{"14400 ", "1"}, {"2400  ", "1"}}, "2"); }

// ---------------------------------------------------------------------------

// A board whose drive C: is a folder of a temporary directory ("c" unless a
// test names another): the host directory C:\QZ holds QZ.CNF, the log and the
// statistics file, and the bulletins go to C:\QZ\BULL. Beside it are DOSBox's
// home and the counting `dosbox` in "bin".
class DosboxHost : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "DOSBox and the shell node loop run on Linux; tests/windows/ tests the batch node loop";
#endif
    ASSERT_TRUE(fs::exists(kDosbox)) << "dosbox is missing; scripts/test.sh installs it";
    MakeDrive();
    root_.MakeDir("home");
    InstallCountingDosbox();
  }

  // Drive C: with the host directory C:\QZ, its QZ.CNF and C:\QZ\BULL.
  void MakeDrive() const {
    root_.Write(drive_ + "/QZ/QZ.CNF", StandardConfig({{"DD", "C:\\QZ\\BULL"}}));
    root_.MakeDir(drive_ + "/QZ/BULL");
  }

  std::string Drive() const { return root_.PathOf(drive_); }

  // The environment of every program here: DOSBox headless, its home inside
  // the test, and the tool's two variables.
  std::map<std::string, std::string> Environment() const {
    return {{"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"HOME", root_.PathOf("home")},
            {"QZ_DRIVE_C", Drive()},
            {"QZPATH", "C:\\QZ"}};
  }

  void WriteSessionBatch(const std::vector<std::string>& lines) const {
    root_.Write(drive_ + "/QZ/SESSION.BAT", CrLf(Joined({"@ECHO OFF"}, lines)));
  }

  // The `dosbox` of the loop's PATH: it adds a line to "starts" and runs the
  // real DOSBox, at the starts named by `broken_starts` (a shell pattern such
  // as 1|3) with an X11 video driver that finds no display.
  void InstallCountingDosbox(const std::string& broken_starts = "") const {
    const std::string starts = root_.PathOf("starts");
    std::string script = "#!/bin/sh\necho start >>'" + starts + "'\n";
    if (!broken_starts.empty()) {
      script += "case $(($(wc -l <'" + starts + "'))) in " + broken_starts +
                ") SDL_VIDEODRIVER=x11; export SDL_VIDEODRIVER ;; esac\n";
    }
    script += "exec " + kDosbox + " \"$@\"\n";
    root_.Write("bin/dosbox", script);
    fs::permissions(root_.PathOf("bin/dosbox"), fs::perms::owner_all);
  }

  std::size_t DosboxStarts() const {
    if (!root_.Exists("starts")) return 0;
    const std::string lines = root_.Read("starts");
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
  }

  // The qzlogans of the loop: the built binary, or in a cross build a script
  // that runs it under the emulator.
  std::string LoopTool() const {
    std::vector<std::string> command = ProgramCommand(QZ_BINARY);
    if (command.size() == 1) return command[0];
    std::string script = "#!/bin/sh\nexec";
    for (const std::string& word : command) script += " '" + word + "'";
    root_.Write("emulated-qzlogans", script + " \"$@\"\n");
    fs::permissions(root_.PathOf("emulated-qzlogans"), fs::perms::owner_all);
    return root_.PathOf("emulated-qzlogans");
  }

  // The environment of the loop: a failed turn waits for nothing, three in a
  // row end the loop, and no session is too short, unless a test says so.
  std::map<std::string, std::string> LoopEnvironment() const {
    std::map<std::string, std::string> environment = Environment();
    environment["QZLOGANS"] = LoopTool();
    environment["NODE_MIN_SESSION"] = "0";
    environment["NODE_MAX_FAILED"] = "3";
    environment["NODE_RETRY_DELAY"] = "0";
    return environment;
  }

  // The node loop on switch /S:4, standard error caught; killed after 60 s,
  // which only a loop that spins would reach.
  RunResult RunLoop(const std::map<std::string, std::string>& environment, const std::string& conf = kNodeConf,
                    const std::string& host_command = kSessionCommand) const {
    return RunCommand(
        {"/usr/bin/timeout", "-k", "5", "60", "/usr/bin/env", "PATH=" + root_.PathOf("bin") + ":/usr/bin:/bin",
         "/bin/sh", kNodeLoop, conf, host_command, "/S:4"},
        environment, root_.Path(), true);
  }

  // One DOSBox session that runs C:\QZ\SESSION.BAT and exits.
  void RunDosboxSession() const {
    RunResult result = RunCommand({"/usr/bin/timeout", "-k", "5", "60", kDosbox, "-conf", kNodeConf, "-c",
                                   "mount c \"" + Drive() + "\"", "-c", "c:", "-c", kSessionCommand, "-c", "exit"},
                                  Environment(), root_.Path());
    ASSERT_EQ(result.ExitCode, 0) << "DOSBox failed or hung:\n" << result.Output;
  }

  RunResult RunToolOnDrive() const { return RunTool({"/S:4"}, Environment(), root_.Path()); }

  void ExpectBulletin(const std::string& folder, const Bulletin& expected) const {
    EXPECT_EQ(root_.Read(folder + "/4"), expected.Plain);
    EXPECT_EQ(root_.Read(folder + "/4.CBS"), expected.Ansi);
  }

  TempDir root_;
  std::string drive_ = "c";  // the folder that is drive C:
};

TEST_F(DosboxHost, EachSessionsCallIsCountedOnceAndTheBulletinShowsIt) {
  WriteSessionBatch(EchoToLog(kFirstCaller));
  ASSERT_NO_FATAL_FAILURE(RunDosboxSession());
  ASSERT_EQ(root_.Read("c/QZ/QZ.LOG"), CrLf(kFirstCaller)) << "DOS wrote the log otherwise";

  RunResult first = RunToolOnDrive();
  EXPECT_EQ(first.Output, kCompleteRunOutput);
  EXPECT_EQ(first.ExitCode, 0);
  ExpectBulletin("c/QZ/BULL", AfterFirstCaller());
  EXPECT_TRUE(root_.Exists("c/QZ/QZLOGDTA.1"));

  WriteSessionBatch(EchoToLog(kSecondCaller));
  ASSERT_NO_FATAL_FAILURE(RunDosboxSession());
  ASSERT_EQ(root_.Read("c/QZ/QZ.LOG"), CrLf(Joined(kFirstCaller, kSecondCaller)));

  RunResult second = RunToolOnDrive();
  EXPECT_EQ(second.Output, kCompleteRunOutput);
  EXPECT_EQ(second.ExitCode, 0);
  ExpectBulletin("c/QZ/BULL", AfterSecondCaller());
}

// The node loop of examples/dosbox runs sessions and qzlogans in turn until
// the host asks it to stop. The one session batch takes the first caller, or,
// once that one has been, shows the second caller the speed bulletin (a copy
// made by DOS, as the host would send it) and takes that caller, and then
// asks the loop to stop with C:\NODESTOP.
TEST_F(DosboxHost, TheNodeLoopRunsTheToolAfterEverySessionUntilTheHostStopsIt) {
  root_.MakeDir("c/QZ/SHOWN");
  WriteSessionBatch(
      Joined(Joined(Joined({"IF EXIST C:\\QZ\\FIRST.DON GOTO SECOND"}, EchoToLog(kFirstCaller)),
                    {"ECHO DONE>C:\\QZ\\FIRST.DON", "GOTO END", ":SECOND", "COPY C:\\QZ\\BULL\\4 C:\\QZ\\SHOWN\\4>NUL",
                     "COPY C:\\QZ\\BULL\\4.CBS C:\\QZ\\SHOWN\\4.CBS>NUL"}),
             Joined(EchoToLog(kSecondCaller), {"ECHO STOP>C:\\NODESTOP", ":END"})));
  root_.Write("c/NODESTOP", "left from the last shutdown\r\n");

  RunResult loop = RunLoop(LoopEnvironment());

  EXPECT_EQ(loop.ExitCode, 0) << loop.Output << loop.Errors;
  EXPECT_EQ(loop.Errors, "");
  EXPECT_EQ(DosboxStarts(), 2u);
  ExpectBulletin("c/QZ/SHOWN", AfterFirstCaller());
  ExpectBulletin("c/QZ/BULL", AfterSecondCaller());
  EXPECT_EQ(root_.Read("c/QZ/QZ.LOG"), CrLf(Joined(kFirstCaller, kSecondCaller)));
  EXPECT_FALSE(root_.Exists("c/NODESTOP"));
  std::size_t runs = 0;
  for (std::size_t at = loop.Output.find(kCompleteRunOutput); at != std::string::npos;
       at = loop.Output.find(kCompleteRunOutput, at + 1)) {
    ++runs;
  }
  EXPECT_EQ(runs, 2u) << loop.Output;
}

// ---------------------------------------------------------------------------
// Turns that fail. Each case breaks one thing the loop needs; the loop must
// say so on standard error and stop with exit code 1 once three turns in a
// row have failed (or refuse to start at all, exit code 2), and DOSBox may
// run only where it can tell the loop something. A loop that restarted
// DOSBox at once would be killed by `timeout` after hundreds of starts.

// The loop runs in the test's directory, so the relative names below are
// names in it, and the loop shows them as they are given.
struct FailedTurnCase {
  std::string Name;
  std::map<std::string, std::string> Environment;  // set over LoopEnvironment()
  std::string Conf;                                // node.conf when empty
  std::string HostCommand;                         // the session batch when empty
  std::size_t DosboxStarts;
  int ExitCode;
  std::string Errors;  // all of standard error
};

std::string ThreeFailedTurns(const std::string& reason) {
  const std::string line = "node-loop.sh: " + reason + "\n";
  const std::string wait = "node-loop.sh: next turn in 0 s\n";
  return line + wait + line + wait + line + "node-loop.sh: 3 failed turns in a row; the node stops\n";
}

void PrintTo(const FailedTurnCase& c, std::ostream* out) { *out << c.Name; }

class NodeLoopFailure : public DosboxHost, public ::testing::WithParamInterface<FailedTurnCase> {};

TEST_P(NodeLoopFailure, StopsWithTheReasonAndNeverSpins) {
  const FailedTurnCase& c = GetParam();
  root_.Write("c/QZ/QZ.LOG", CrLf(kFirstCaller));
  WriteSessionBatch({"REM No caller this time."});  // a good turn, which never stops the loop
  std::map<std::string, std::string> environment = LoopEnvironment();
  for (const auto& [name, value] : c.Environment) environment[name] = value;

  RunResult loop = RunLoop(environment, c.Conf.empty() ? kNodeConf : c.Conf,
                           c.HostCommand.empty() ? kSessionCommand : c.HostCommand);

  EXPECT_EQ(loop.ExitCode, c.ExitCode) << loop.Output << loop.Errors;
  EXPECT_EQ(loop.Errors, c.Errors);
  EXPECT_EQ(DosboxStarts(), c.DosboxStarts);
  // DOSBox never ran on its own defaults, which write a conf file there.
  EXPECT_EQ(root_.List("home"), std::vector<std::string>{});
}

const std::string kUnmountable =
    "node-loop.sh: QZ_DRIVE_C holds a double quote or a control character, which the mount command of DOSBox "
    "cannot take: ";

const std::string kDriveMissing = "the directory of drive C: does not exist: d";

INSTANTIATE_TEST_SUITE_P(
    Faults, NodeLoopFailure,
    ::testing::Values(
        // DOSBox prints its error line and exits with 0.
        FailedTurnCase{"NoVideoDevice",
                       {{"SDL_VIDEODRIVER", "x11"}},
                       "",
                       "",
                       3,
                       1,
                       ThreeFailedTurns("DOSBox could not run the session: Can't init SDL No available video device")},
        // DOS says "Illegal command" on its own screen only, and DOSBox
        // exits with 0 as soon as it has started.
        FailedTurnCase{"HostCommandMissing",
                       {{"NODE_MIN_SESSION", "60"}},
                       "",
                       "CALL C:\\QZ\\NOSUCH.BAT",
                       3,
                       1,
                       ThreeFailedTurns("the DOSBox session ended sooner than NODE_MIN_SESSION (60 s): does the host "
                                        "command exist?")},
        FailedTurnCase{"ConfMissing",
                       {},
                       "node.conf",
                       "",
                       0,
                       1,
                       ThreeFailedTurns("the DOSBox conf file cannot be read: node.conf")},
        FailedTurnCase{"DriveMissing", {{"QZ_DRIVE_C", "d"}}, "", "", 0, 1, ThreeFailedTurns(kDriveMissing)},
        FailedTurnCase{"QzlogansMissing",
                       {{"QZLOGANS", "bin/qzlogans"}},
                       "",
                       "",
                       0,
                       1,
                       ThreeFailedTurns("qzlogans cannot be started: bin/qzlogans")},
        FailedTurnCase{"QzlogansNotExecutable",
                       {{"QZLOGANS", "c/QZ/QZ.CNF"}},
                       "",
                       "",
                       0,
                       1,
                       ThreeFailedTurns("qzlogans cannot be started: c/QZ/QZ.CNF")},
        // A double quote would end the quoted directory of the mount line
        // and a line break the line; neither can be escaped there.
        FailedTurnCase{"DriveWithADoubleQuote", {{"QZ_DRIVE_C", "c\"d"}}, "", "", 0, 2, kUnmountable + "c\"d\n"},
        FailedTurnCase{"DriveWithALineBreak", {{"QZ_DRIVE_C", "c\nd"}}, "", "", 0, 2, kUnmountable + "c?d\n"},
        // A count the loop could not compare would never end it.
        FailedTurnCase{"FailedTurnsNotANumber",
                       {{"NODE_MAX_FAILED", "three"}},
                       "",
                       "",
                       0,
                       2,
                       "node-loop.sh: NODE_MAX_FAILED must be a whole number\n"},
        FailedTurnCase{"OneFailedTurnAllowed",
                       {{"QZ_DRIVE_C", "d"}, {"NODE_MAX_FAILED", "1"}},
                       "",
                       "",
                       0,
                       1,
                       "node-loop.sh: " + kDriveMissing + "\nnode-loop.sh: 1 failed turn; the node stops\n"},
        FailedTurnCase{"NoFailedTurnAllowed",
                       {{"NODE_MAX_FAILED", "0"}},
                       "",
                       "",
                       0,
                       2,
                       "node-loop.sh: NODE_MAX_FAILED must be at least 1\n"}),
    [](const ::testing::TestParamInfo<FailedTurnCase>& info) { return info.param.Name; });

// Each failed turn in a row waits twice as long as the one before, up to
// NODE_RETRY_DELAY_MAX.
TEST_F(DosboxHost, TheNodeLoopWaitsLongerAfterEachFailedTurnUpToTheLimit) {
  std::map<std::string, std::string> environment = LoopEnvironment();
  environment["QZ_DRIVE_C"] = root_.PathOf("d");
  environment["NODE_MAX_FAILED"] = "4";
  environment["NODE_RETRY_DELAY"] = "1";
  environment["NODE_RETRY_DELAY_MAX"] = "2";

  RunResult loop = RunLoop(environment);

  const std::string reason = "node-loop.sh: the directory of drive C: does not exist: " + root_.PathOf("d") + "\n";
  EXPECT_EQ(loop.ExitCode, 1);
  EXPECT_EQ(DosboxStarts(), 0u);
  EXPECT_EQ(loop.Errors, reason + "node-loop.sh: next turn in 1 s\n" + reason + "node-loop.sh: next turn in 2 s\n" +
                             reason + "node-loop.sh: next turn in 2 s\n" + reason +
                             "node-loop.sh: 4 failed turns in a row; the node stops\n");
}

// Three failed turns end the loop only in a row: the good second turn starts
// the count and the wait again, so the failures of turns 1, 3 and 4 do not
// end it, and the host stops it after its second good turn, the fifth.
TEST_F(DosboxHost, AGoodTurnStartsTheNodeLoopsCountOfFailedTurnsAgain) {
  InstallCountingDosbox("1|3|4");
  root_.Write("c/QZ/QZ.LOG", CrLf(kFirstCaller));
  WriteSessionBatch({"IF EXIST C:\\QZ\\GOOD.1 GOTO LAST", "ECHO GOOD>C:\\QZ\\GOOD.1", "GOTO END", ":LAST",
                     "ECHO STOP>C:\\NODESTOP", ":END"});
  std::map<std::string, std::string> environment = LoopEnvironment();
  environment["NODE_RETRY_DELAY"] = "1";
  environment["NODE_RETRY_DELAY_MAX"] = "8";

  RunResult loop = RunLoop(environment);

  const std::string reason =
      "node-loop.sh: DOSBox could not run the session: Can't init SDL No available video device\n";
  EXPECT_EQ(loop.ExitCode, 0) << loop.Output << loop.Errors;
  EXPECT_EQ(loop.Errors, reason + "node-loop.sh: next turn in 1 s\n" + reason + "node-loop.sh: next turn in 1 s\n" +
                             reason + "node-loop.sh: next turn in 2 s\n");
  EXPECT_EQ(DosboxStarts(), 5u);
  EXPECT_FALSE(root_.Exists("c/NODESTOP"));
}

// A percent sign in the drive's directory stands for itself on the mount
// line, where DOSBox would take it for a batch variable.
TEST_F(DosboxHost, TheNodeLoopMountsADriveWhoseDirectoryHoldsAPercentSign) {
  drive_ = "c%d";
  MakeDrive();
  WriteSessionBatch(Joined(EchoToLog(kFirstCaller), {"ECHO STOP>C:\\NODESTOP"}));

  RunResult loop = RunLoop(LoopEnvironment());

  EXPECT_EQ(loop.ExitCode, 0) << loop.Output << loop.Errors;
  EXPECT_EQ(loop.Errors, "");
  EXPECT_EQ(DosboxStarts(), 1u);
  EXPECT_EQ(root_.Read("c%d/QZ/QZ.LOG"), CrLf(kFirstCaller));
  ExpectBulletin("c%d/QZ/BULL", AfterFirstCaller());
}

}  // namespace
}  // namespace qz::testing
