// The batch node loop of examples/dosbox, run by Wine's cmd. A batch file
// plays DOSBox: it notes each start, and what it does besides (print a line,
// add a caller to the log, make the stop file, fail) is the test's, by the
// turn. Where the loop only has to start qzlogans, a batch file plays that
// too and notes its switches; one test runs qzlogans.exe itself. The loop's
// waits after a failed turn are cut to nothing unless a test is about them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/host_fixture.h"

namespace qz::testing {
namespace {

namespace fs = std::filesystem;

const std::string kNodeLoop = std::string(QZ_SOURCE_DIR) + "/examples/dosbox/node-loop.cmd";
const std::string kHostCommand = "CALL C:\\QZ\\SESSION.BAT";

// A path as cmd takes it: absolute, with backslashes.
std::string Native(const std::string& path) { return fs::absolute(path).make_preferred().string(); }

// Lines as cmd's ECHO ends them.
std::string CmdLines(const std::vector<std::string>& lines) { return CrLf(lines); }

// A board whose drive C: is the folder "c" of a temporary folder, holding
// C:\QZ with QZ.CNF and C:\QZ\BULL; beside it the conf file, the playing
// DOSBox and qzlogans in "bin", and the notes they keep.
class NodeLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Write("c/QZ/QZ.CNF", StandardConfig({{"DD", "C:\\QZ\\BULL"}}));
    root_.MakeDir("c/QZ/BULL");
    root_.Write("node.conf", "[autoexec]\r\n");
    InstallDosbox({});
    root_.Write("bin/qzlogans.cmd", CmdLines({"@echo off", "echo %*>>\"" + Native(root_.PathOf("runs")) + "\"",
                                              "echo qzlogans %*", "exit /b 0"}));
  }

  // The playing DOSBox: it notes its arguments in "starts" and then runs
  // `lines`, where %turn% is the number of this start, from 1.
  void InstallDosbox(const std::vector<std::string>& lines) const {
    const std::string starts = Native(root_.PathOf("starts"));
    std::vector<std::string> script = {"@echo off", "echo %*>>\"" + starts + "\"", "set turn=0",
                                       "for /f \"usebackq\" %%n in (\"" + starts + "\") do set /a turn+=1"};
    script.insert(script.end(), lines.begin(), lines.end());
    script.push_back("exit /b 0");
    root_.Write("bin/dosbox.cmd", CmdLines(script));
  }

  std::vector<std::string> NotedLines(const std::string& name) const {
    std::vector<std::string> lines;
    if (!root_.Exists(name)) return lines;
    const std::string text = root_.Read(name);
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(text.substr(at, end - at));
    }
    return lines;
  }

  // The environment of the loop: the board, the playing programs, a failed
  // turn waits for nothing, three in a row end the loop, and no session is
  // too short, unless a test says so.
  std::map<std::string, std::string> Environment() const {
    return {{"ComSpec", std::getenv("ComSpec")},
            {"TEMP", Native(root_.Path())},
            {"PATHEXT", ".COM;.EXE;.BAT;.CMD"},
            {"QZ_DRIVE_C", Native(root_.PathOf("c"))},
            {"QZPATH", "C:\\QZ"},
            {"DOSBOX", Native(root_.PathOf("bin/dosbox.cmd"))},
            {"QZLOGANS", Native(root_.PathOf("bin/qzlogans.cmd"))},
            {"NODE_MIN_SESSION", "0"},
            {"NODE_MAX_FAILED", "3"},
            {"NODE_RETRY_DELAY", "0"}};
  }

  // The node loop on switches /S:4 /U:1, in the test's folder, standard
  // error caught.
  RunResult RunLoop(const std::map<std::string, std::string>& environment, const std::string& conf = "node.conf",
                    const std::string& host_command = kHostCommand, const std::string& loop = kNodeLoop) const {
    std::vector<std::string> command = {std::getenv("ComSpec"), "/c", Native(loop), conf, host_command};
    if (!conf.empty()) command.insert(command.end(), {"/S:4", "/U:1"});
    return RunCommand(command, environment, root_.Path(), true);
  }

  std::string StartLine() const {
    return "-conf \"node.conf\" -c \"mount c \\\"" + Native(root_.PathOf("c")) +
           "\\\"\" -c \"c:\" -c \"CALL C:\\QZ\\SESSION.BAT\" -c \"exit\"";
  }

  TempDir root_;
};

// ---------------------------------------------------------------------------
// Each case sets up one kind of turn; the loop must name each failed turn on
// standard error and end as the shell loop does.

struct TurnCase {
  std::string Name;
  std::map<std::string, std::string> Environment;  // set over Environment()
  std::string Conf;                                // node.conf when empty
  std::vector<std::string> Dosbox;                 // what the playing DOSBox does
  std::size_t DosboxStarts;
  std::size_t QzlogansRuns;
  int ExitCode;
  std::vector<std::string> Errors;  // the lines of standard error
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.Name; }

std::vector<std::string> ThreeFailedTurns(const std::string& reason) {
  const std::string line = "node-loop.cmd: " + reason;
  const std::string wait = "node-loop.cmd: next turn in 0 s";
  return {line, wait, line, wait, line, "node-loop.cmd: 3 failed turns in a row; the node stops"};
}

const std::string kNoVideo = "Exit to error: Can't init SDL No available video device";
// The drive's folder in what the playing DOSBox does.
const std::string kDrive = "<C:>";
const std::string kStopAtTurn2 = "if %turn%==2 echo STOP>\"" + kDrive + "\\NODESTOP\"";

class NodeLoopTurns : public NodeLoop, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(NodeLoopTurns, EndsAsTheShellLoopDoesWithEveryReasonNamed) {
  const TurnCase& c = GetParam();
  std::vector<std::string> dosbox;
  for (std::string line : c.Dosbox) {
    const std::size_t drive = line.find(kDrive);
    if (drive != std::string::npos) line.replace(drive, kDrive.size(), Native(root_.PathOf("c")));
    dosbox.push_back(line);
  }
  InstallDosbox(dosbox);
  std::map<std::string, std::string> environment = Environment();
  for (const auto& [name, value] : c.Environment) environment[name] = value;

  RunResult loop = RunLoop(environment, c.Conf.empty() ? "node.conf" : c.Conf);

  EXPECT_EQ(loop.ExitCode, c.ExitCode) << loop.Output << loop.Errors;
  EXPECT_EQ(loop.Errors, CmdLines(c.Errors));
  EXPECT_EQ(NotedLines("starts"), std::vector<std::string>(c.DosboxStarts, StartLine()));
  EXPECT_EQ(NotedLines("runs"), std::vector<std::string>(c.QzlogansRuns, "/S:4 /U:1"));
  EXPECT_FALSE(root_.Exists("c/NODESTOP"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeLoopTurns,
    ::testing::Values(
        // Two good turns, qzlogans after each; the stop file ends the loop.
        TurnCase{"TwoGoodTurns", {}, "", {kStopAtTurn2}, 2, 2, 0, {}},
        TurnCase{"NoVideoDevice",
                 {},
                 "",
                 {"echo " + kNoVideo},
                 3,
                 0,
                 1,
                 ThreeFailedTurns("DOSBox could not run the session: Can't init SDL No available video device")},
        TurnCase{"SessionTooShort",
                 {{"NODE_MIN_SESSION", "60"}},
                 "",
                 {},
                 3,
                 3,
                 1,
                 ThreeFailedTurns(
                     "the DOSBox session ended sooner than NODE_MIN_SESSION (60 s): does the host command exist?")},
        // Two seconds are long enough for NODE_MIN_SESSION 1: the clock
        // the loop reads has seconds.
        TurnCase{"SessionLongEnough",
                 {{"NODE_MIN_SESSION", "1"}},
                 "",
                 {"ping -n 3 127.0.0.1 >nul", "echo STOP>\"" + kDrive + "\\NODESTOP\""},
                 1,
                 1,
                 0,
                 {}},
        TurnCase{"ConfMissing",
                 {},
                 "nosuch.conf",
                 {},
                 0,
                 0,
                 1,
                 ThreeFailedTurns("the DOSBox conf file cannot be read: nosuch.conf")},
        TurnCase{"ConfIsAFolder", {}, "c", {}, 0, 0, 1, ThreeFailedTurns("the DOSBox conf file cannot be read: c")},
        TurnCase{"DriveMissing",
                 {{"QZ_DRIVE_C", "d"}},
                 "",
                 {},
                 0,
                 0,
                 1,
                 ThreeFailedTurns("the directory of drive C: does not exist: d")},
        TurnCase{"QzlogansMissing",
                 {{"QZLOGANS", "bin\\qzlogans.exe"}},
                 "",
                 {},
                 0,
                 0,
                 1,
                 ThreeFailedTurns("qzlogans cannot be started: bin\\qzlogans.exe")},
        // Parentheses and an ampersand, which cmd would read as its own, are
        // names' characters in the messages.
        TurnCase{"QzlogansMissingInAFolderWithCmdsSigns",
                 {{"QZLOGANS", "Programs (x86)\\Q & Z\\qzlogans.exe"}},
                 "",
                 {},
                 0,
                 0,
                 1,
                 ThreeFailedTurns("qzlogans cannot be started: Programs (x86)\\Q & Z\\qzlogans.exe")},
        TurnCase{"DriveMissingWithCmdsSigns",
                 {{"QZ_DRIVE_C", "d (x86) & e"}},
                 "",
                 {},
                 0,
                 0,
                 1,
                 ThreeFailedTurns("the directory of drive C: does not exist: d (x86) & e")},
        TurnCase{"ConfMissingWithCmdsSigns",
                 {},
                 "node (1) & 2.conf",
                 {},
                 0,
                 0,
                 1,
                 ThreeFailedTurns("the DOSBox conf file cannot be read: node (1) & 2.conf")},
        TurnCase{"QzlogansNotAProgram",
                 {{"QZLOGANS", "c\\QZ\\QZ.CNF"}},
                 "",
                 {},
                 0,
                 0,
                 1,
                 ThreeFailedTurns("qzlogans cannot be started: c\\QZ\\QZ.CNF")},
        TurnCase{"QzlogansAFolder",
                 {{"QZLOGANS", "bin"}},
                 "",
                 {},
                 0,
                 0,
                 1,
                 ThreeFailedTurns("qzlogans cannot be started: bin")},
        // DOSBox itself failing ends the node at once.
        TurnCase{"DosboxFails", {}, "", {"exit /b 3"}, 1, 0, 1, {"node-loop.cmd: DOSBox failed; the node stops"}},
        // CALL, which starts DOSBox, would read the percent sign once more.
        TurnCase{"DriveWithAPercentSign",
                 {{"QZ_DRIVE_C", "c%d"}},
                 "",
                 {},
                 0,
                 0,
                 2,
                 {"node-loop.cmd: QZ_DRIVE_C holds a percent sign, which the mount command of DOSBox cannot take "
                  "from here"}},
        TurnCase{"FailedTurnsNotANumber",
                 {{"NODE_MAX_FAILED", "three"}},
                 "",
                 {},
                 0,
                 0,
                 2,
                 {"node-loop.cmd: NODE_MAX_FAILED must be a whole number"}},
        TurnCase{"DelayNotANumber",
                 {{"NODE_RETRY_DELAY", "1.5"}},
                 "",
                 {},
                 0,
                 0,
                 2,
                 {"node-loop.cmd: NODE_RETRY_DELAY must be a whole number"}},
        TurnCase{"OneFailedTurnAllowed",
                 {{"QZ_DRIVE_C", "d"}, {"NODE_MAX_FAILED", "1"}},
                 "",
                 {},
                 0,
                 0,
                 1,
                 {"node-loop.cmd: the directory of drive C: does not exist: d",
                  "node-loop.cmd: 1 failed turn; the node stops"}},
        TurnCase{"NoFailedTurnAllowed",
                 {{"NODE_MAX_FAILED", "0"}},
                 "",
                 {},
                 0,
                 0,
                 2,
                 {"node-loop.cmd: NODE_MAX_FAILED must be at least 1"}},
        // Leading zeros are no octal number: 08 failed turns are eight.
        TurnCase{"LeadingZeros",
                 {{"QZ_DRIVE_C", "d"}, {"NODE_MAX_FAILED", "08"}},
                 "",
                 {},
                 0,
                 0,
                 1,
                 [] {
                   std::vector<std::string> lines;
                   for (int turn = 0; turn < 8; ++turn) {
                     lines.push_back("node-loop.cmd: the directory of drive C: does not exist: d");
                     if (turn < 7) lines.push_back("node-loop.cmd: next turn in 0 s");
                   }
                   lines.push_back("node-loop.cmd: 8 failed turns in a row; the node stops");
                   return lines;
                 }()},
        TurnCase{"DriveUnset",
                 {{"QZ_DRIVE_C", ""}},
                 "",
                 {},
                 0,
                 0,
                 2,
                 {"node-loop.cmd: QZ_DRIVE_C: names the folder that is drive C:"}}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return info.param.Name; });

// A stop of qzlogans is repeated on standard error with its exit code, and
// so is a configuration fault, which comes with exit code 0; the loop goes
// on with the next session either way.
TEST_F(NodeLoop, RepeatsEachStopOfQzlogansAndGoesOn) {
  InstallDosbox({"if %turn%==2 echo STOP>\"" + Native(root_.PathOf("c/NODESTOP")) + "\""});
  root_.Write("bin/qzlogans.cmd",
              CmdLines({"@echo off", "echo %*>>\"" + Native(root_.PathOf("runs")) + "\"",
                        "if exist \"" + Native(root_.PathOf("stopped")) + "\" goto config",
                        "echo.>\"" + Native(root_.PathOf("stopped")) + "\"", "echo Unable to read the log", "exit /b 1",
                        ":config", "echo [CNF10] Bad configuration line", "exit /b 0"}));

  RunResult loop = RunLoop(Environment());

  EXPECT_EQ(loop.ExitCode, 0) << loop.Output << loop.Errors;
  EXPECT_EQ(loop.Output, CmdLines({"Unable to read the log", "[CNF10] Bad configuration line"}));
  EXPECT_EQ(loop.Errors,
            CmdLines({"node-loop.cmd: qzlogans stopped (exit code 1):", "Unable to read the log",
                      "node-loop.cmd: qzlogans stopped (exit code 0):", "[CNF10] Bad configuration line"}));
  EXPECT_EQ(NotedLines("runs").size(), 2u);
}

// Each failed turn in a row waits twice as long as the one before, up to
// NODE_RETRY_DELAY_MAX; a good turn starts the count and the wait again, so
// the failures of turns 1, 3 and 4 do not end the loop, and the stop file
// made in the fifth does.
TEST_F(NodeLoop, WaitsLongerAfterEachFailedTurnAndAGoodTurnStartsAgain) {
  InstallDosbox({"for %%t in (1 3 4) do if %turn%==%%t echo " + kNoVideo,
                 "if %turn%==5 echo STOP>\"" + Native(root_.PathOf("c/NODESTOP")) + "\""});
  std::map<std::string, std::string> environment = Environment();
  environment["NODE_RETRY_DELAY"] = "1";
  environment["NODE_RETRY_DELAY_MAX"] = "8";

  RunResult loop = RunLoop(environment);

  const std::string reason =
      "node-loop.cmd: DOSBox could not run the session: Can't init SDL No available video device";
  EXPECT_EQ(loop.ExitCode, 0) << loop.Output << loop.Errors;
  EXPECT_EQ(loop.Errors, CmdLines({reason, "node-loop.cmd: next turn in 1 s", reason, "node-loop.cmd: next turn in 1 s",
                                   reason, "node-loop.cmd: next turn in 2 s"}));
  EXPECT_EQ(NotedLines("starts").size(), 5u);
  EXPECT_FALSE(root_.Exists("c/NODESTOP"));
}

TEST_F(NodeLoop, WaitsNoLongerThanTheLimit) {
  std::map<std::string, std::string> environment = Environment();
  environment["QZ_DRIVE_C"] = "d";
  environment["NODE_MAX_FAILED"] = "4";
  environment["NODE_RETRY_DELAY"] = "1";
  environment["NODE_RETRY_DELAY_MAX"] = "2";

  RunResult loop = RunLoop(environment);

  const std::string reason = "node-loop.cmd: the directory of drive C: does not exist: d";
  EXPECT_EQ(loop.ExitCode, 1);
  EXPECT_EQ(loop.Errors, CmdLines({reason, "node-loop.cmd: next turn in 1 s", reason, "node-loop.cmd: next turn in 2 s",
                                   reason, "node-loop.cmd: next turn in 2 s", reason,
                                   "node-loop.cmd: 4 failed turns in a row; the node stops"}));
}

TEST_F(NodeLoop, WantsTheConfTheHostCommandAndASwitch) {
  RunResult loop = RunLoop(Environment(), "", "");
  EXPECT_EQ(loop.ExitCode, 2);
  EXPECT_EQ(loop.Errors, CmdLines({"usage: node-loop.cmd DOSBOX-CONF \"HOST-COMMAND\" SWITCH..."}));
  EXPECT_EQ(NotedLines("starts").size(), 0u);
}

// With qzlogans.exe itself, as the ZIP package holds it, beside the loop,
// which runs it when QZLOGANS is unset: each session's caller is counted
// once, after that session, and the second session finds the bulletin the
// first run wrote.
TEST_F(NodeLoop, RunsQzlogansAfterEverySessionUntilTheHostStopsIt) {
  const std::string log = Native(root_.PathOf("c/QZ/QZ.LOG"));
  const std::string shown = Native(root_.PathOf("c/QZ/SHOWN.4"));
  InstallDosbox(
      {"if %turn%==2 goto second", "echo 12-05 21:07 ANSWER 2400 ARQ/V42BIS>>\"" + log + "\"",
       "echo 12-05 21:08   PASSWORD ACCEPTED>>\"" + log + "\"", "echo 12-05 21:20 DISCONNECT>>\"" + log + "\"",
       "exit /b 0", ":second", "copy \"" + Native(root_.PathOf("c/QZ/BULL/4")) + "\" \"" + shown + "\" >nul",
       "echo 12-06  9:12 ANSWER 14400 ARQ/V42BIS>>\"" + log + "\"",
       "echo 12-06  9:12   PASSWORD ACCEPTED>>\"" + log + "\"", "echo 12-06  9:40 DISCONNECT>>\"" + log + "\"",
       "echo STOP>\"" + Native(root_.PathOf("c/NODESTOP")) + "\""});
  root_.MakeDir("unpacked");
  fs::copy_file(kNodeLoop, root_.PathOf("unpacked/node-loop.cmd"));
  fs::copy_file(QZ_BINARY, root_.PathOf("unpacked/qzlogans.exe"));
  std::map<std::string, std::string> environment = Environment();
  environment.erase("QZLOGANS");
  root_.Write("c/NODESTOP", "left from the last shutdown\r\n");

  RunResult loop = RunLoop(environment, "node.conf", kHostCommand, root_.PathOf("unpacked/node-loop.cmd"));

  EXPECT_EQ(loop.ExitCode, 0) << loop.Output << loop.Errors;
  EXPECT_EQ(loop.Errors, "");
  EXPECT_EQ(loop.Output, std::string(kCompleteRunOutput) + std::string(kCompleteRunOutput));
  EXPECT_EQ(NotedLines("starts").size(), 2u);
  EXPECT_FALSE(root_.Exists("c/NODESTOP"));
  // The first run counted the first call alone; the second both, each once.
  const std::string first = root_.Read("c/QZ/SHOWN.4");
  const std::string second = root_.Read("c/QZ/BULL/4");
  EXPECT_NE(first.find("Total :1 "), std::string::npos) << first;
  EXPECT_EQ(first.find("14400"), std::string::npos) << first;
  EXPECT_NE(second.find("Total :2 "), std::string::npos) << second;
  EXPECT_NE(second.find("14400 :"), std::string::npos) << second;
}

}  // namespace
}  // namespace qz::testing
