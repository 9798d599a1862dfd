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
#include <gtest/gtest.h>

#include <filesystem>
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

// A board whose drive C: is the folder "c" of a temporary directory: the
// host directory C:\QZ holds QZ.CNF, the log and the statistics file, and the
// bulletins go to C:\QZ\BULL.
class DosboxHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kDosbox)) << "dosbox is missing; scripts/test.sh installs it";
    root_.Write("c/QZ/QZ.CNF", StandardConfig({{"DD", "C:\\QZ\\BULL"}}));
    root_.MakeDir("c/QZ/BULL");
    root_.MakeDir("home");
  }

  std::string Drive() const { return root_.PathOf("c"); }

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
    root_.Write("c/QZ/SESSION.BAT", CrLf(Joined({"@ECHO OFF"}, lines)));
  }

  // One DOSBox session that runs C:\QZ\SESSION.BAT and exits.
  void RunDosboxSession() const {
    RunResult result =
        RunCommand({"/usr/bin/timeout", "-k", "5", "60", kDosbox, "-conf", kNodeConf, "-c",
                    "mount c \"" + Drive() + "\"", "-c", "c:", "-c", "CALL C:\\QZ\\SESSION.BAT", "-c", "exit"},
                   Environment(), root_.Path());
    ASSERT_EQ(result.ExitCode, 0) << "DOSBox failed or hung:\n" << result.Output;
  }

  RunResult RunToolOnDrive() const { return RunTool({"/S:4"}, Environment(), root_.Path()); }

  void ExpectBulletin(const std::string& folder, const Bulletin& expected) const {
    EXPECT_EQ(root_.Read(folder + "/4"), expected.Plain);
    EXPECT_EQ(root_.Read(folder + "/4.CBS"), expected.Ansi);
  }

  TempDir root_;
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

  std::map<std::string, std::string> environment = Environment();
  environment["QZLOGANS"] = QZ_BINARY;
  RunResult loop = RunCommand(
      {"/usr/bin/timeout", "-k", "5", "120", "/bin/sh", kNodeLoop, kNodeConf, "CALL C:\\QZ\\SESSION.BAT", "/S:4"},
      environment, root_.Path());

  EXPECT_EQ(loop.ExitCode, 0) << loop.Output;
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

}  // namespace
}  // namespace qz::testing
