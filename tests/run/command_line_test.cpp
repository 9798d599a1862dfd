// The switches of a run: their rules read in-process as tables (the
// switches, then the start date, as a run reads them), the messages of the
// stops, and a few runs of the program end to end for the console, the exit
// code and what the switches make the run write.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "run/stops.h"
#include "support/host_fixture.h"
#include "support/stop_of.h"

namespace qz::testing {
namespace {

const std::string kBanner = "QZLOG Analyser v4.11\n";

// Three blanks, the switch in 14 characters, "= " and the description.
std::string UsageLine(std::string switch_text, const std::string& description) {
  switch_text.resize(14, ' ');
  return "   " + switch_text + "= " + description + "\n";
}

std::string Word(std::string word) {
  word.resize(9, ' ');
  return word;
}

const std::string kUsage =
    "Usage: QZLOGANS /U:n | /P:n | /D:n | /S:n [/L:<filespec>] [/C[B]] [/SD:<date>]\n"
    "\n" +
    UsageLine("/U:n", Word("Usage") + "Bulletin number.") + UsageLine("/P:n", Word("Protocol") + "Bulletin number.") +
    UsageLine("/D:n", Word("Day") + "Bulletin number.") + UsageLine("/S:n", Word("Speed") + "Bulletin number,") +
    UsageLine("/L:<filespec>", "Path and filename for different logfile.") +
    UsageLine("/C", "Clear the screen (ANSI only).") + UsageLine("/CB", "Clear the screen (ANSI and ASCII).") +
    UsageLine("/SD:<date>", "Date to start reading from. <mm-dd>") +
    "\n"
    "Either /U:n or /P:n or /D:n or /S:n must be present.\n"
    "\n";

const std::string kWrongCountOutput = kBanner + "\n" + kUsage;
const std::string kNoBulletinsOutput = kBanner + "\nNo bulletins requested.\n\n" + kUsage;

std::string InvalidDateOutput(const std::string& shown) { return kBanner + "\nInvalid date supplied: " + shown + "\n"; }

std::string Describe(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += "[" + argument + "]";
  return text;
}

std::string Capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// ---- The rules, in-process ---------------------------------------------

// A command line read as a run reads it: the switches into settings as the
// run starts them (the log named already), then the start date.
struct ReadLine {
  RunSettings Settings;
  StampText StartStamp = kUnset;
  StopOutcome<FatalErrorCode> Stop;
};

constexpr std::string_view kDefaultLog = "C:\\BBS\\QZ.LOG";

ReadLine Read(const std::vector<std::string>& arguments) {
  ReadLine line;
  line.Settings.LogFileName = kDefaultLog;
  line.Stop = StopOf<FatalErrorCode>([&] {
    ParseCommandLine(arguments, line.Settings, line.StartStamp);
    CheckStartDate(line.StartStamp, line.Settings.StartDateGiven);
  });
  return line;
}

const StopOutcome<FatalErrorCode> kWrongCount = Stopped(FatalErrorCode::kWrongArgumentCount, "");
const StopOutcome<FatalErrorCode> kNoBulletins = Stopped(FatalErrorCode::kNoBulletins, "");

TEST(CommandLineRules, OneToSevenArgumentsAreRead) {
  const std::pair<std::vector<std::string>, StopOutcome<FatalErrorCode>> cases[] = {
      {{}, kWrongCount},
      {std::vector<std::string>(8, "/U:1"), kWrongCount},
      {{"/U:1", "/P:2", "/D:3", "/S:4", "/C", "/SD:03-15", "X", "Y"}, kWrongCount},
      {std::vector<std::string>(12, "/C"), kWrongCount},  // counted before the bulletins are looked for
      {{"/U:1", "/P:2", "/D:3", "/S:4", "/C", "/SD:13-99", "X", "Y"}, kWrongCount},  // and before the date
      {{"/U:1"}, std::nullopt},
      {std::vector<std::string>(7, "/U:1"), std::nullopt},
      {{"/U:1", "/P:2", "/D:3", "/S:4", "/C", "/SD:unset", "IGNORED"}, std::nullopt},
  };
  for (const auto& [arguments, stop] : cases) EXPECT_EQ(Read(arguments).Stop, stop) << Describe(arguments);
}

TEST(CommandLineRules, WithoutABulletinNumberNothingIsRequested) {
  const std::vector<std::vector<std::string>> cases = {
      {"/C"},
      {"/CB"},
      {"/U:UNSET"},
      {"/u:unset"},
      {"/P:UNSETTLED"},  // characters 4 to 8 are "UNSET"
      {"/U:1", "/U:UNSET"},
      {"/U:1", "/u:Unset", "/D:2", "/D:UNSET"},
      {"/SD:03-15"},
      {"/SD:3-15"},  // no bulletin comes before a wrong date
      {"/L:OTHER.LOG"},
      {"/S", "/U", "U:1", "/U1", "/X:1", "/U :1", " /U:1"},
      {"/SU:1", "-U:1", "\\U:1"},
      {"/SD:12-31", "/CB", "/C"},
  };
  for (const auto& arguments : cases) EXPECT_EQ(Read(arguments).Stop, kNoBulletins) << Describe(arguments);
}

// Characters 4 to 8 of the switch in capitals, the last switch of a kind
// kept; "UNSET" requests nothing, an empty number is requested.
TEST(CommandLineRules, BulletinNumbersAreUpperCasedAndKeepFiveCharacters) {
  const std::string unset(kUnset);
  struct Case {
    std::vector<std::string> arguments;
    std::array<std::string, 4> numbers;  // "/U:", "/P:", "/D:", "/S:"
  };
  const Case cases[] = {
      {{"/u:7", "/p:abc", "/D:1234567", "/s:x.y.z.w"}, {"7", "ABC", "12345", "X.Y.Z"}},
      {{"/U:1", "/U:2", "/S:UNSET", "/S:3"}, {"2", unset, unset, "3"}},
      {{"/U:1", "/u:Unset", "/D:2"}, {unset, unset, "2", unset}},
      {{"/P:UNSETTLED", "/D:9"}, {unset, unset, "9", unset}},
      {{"/U:"}, {"", unset, unset, unset}},
      {{"/U: 1 2 3"}, {" 1 2 ", unset, unset, unset}},
      {{"/S:4", "/SD:01-01"}, {unset, unset, unset, "4"}},  // "/SD:" is no "/S:"
  };
  for (const Case& c : cases) {
    ReadLine line = Read(c.arguments);
    ASSERT_EQ(line.Stop, std::nullopt) << Describe(c.arguments);
    const std::array<std::string, 4> numbers = {
        std::string(line.Settings.UsageBulletin.View()), std::string(line.Settings.ProtocolBulletin.View()),
        std::string(line.Settings.DayBulletin.View()), std::string(line.Settings.SpeedBulletin.View())};
    EXPECT_EQ(numbers, c.numbers) << Describe(c.arguments);
  }
}

// Every argument starting "/C" sets both switches, so the last of "/C" and
// "/CB" decides; other switches leave them.
TEST(CommandLineRules, OrderOfCAndCbDecidesTheClearScreenSwitches) {
  struct Case {
    std::vector<std::string> switches;
    bool clear_ansi;
    bool clear_text;
  };
  const Case cases[] = {
      {{}, false, false},           {{"/C"}, true, false},          {{"/c"}, true, false},
      {{"/CB"}, true, true},        {{"/cb"}, true, true},          {{"/C", "/CB"}, true, true},
      {{"/CB", "/C"}, true, false}, {{"/CB", "/CLS"}, true, false}, {{"/CLS"}, true, false},
      {{"/CBX"}, true, true},       {{"/CB", "/CB"}, true, true},   {{"/CB", "/U:UNSET"}, true, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"/D:1"};
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    ReadLine line = Read(arguments);
    ASSERT_EQ(line.Stop, std::nullopt) << Describe(arguments);
    EXPECT_EQ(line.Settings.ClearAnsi, c.clear_ansi) << Describe(arguments);
    EXPECT_EQ(line.Settings.ClearText, c.clear_text) << Describe(arguments);
  }
}

// The text after "/L:" in capitals, at most 77 characters (the argument is
// read to 80); without the switch the run's own log stays.
TEST(CommandLineRules, OtherLogIsTheRestOfTheSwitchInCapitals) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/S:1"}, std::string(kDefaultLog)},
      {{"/S:1", "/l:logs\\other.log"}, "LOGS\\OTHER.LOG"},
      {{"/S:1", "/L:"}, ""},
      {{"/L:" + std::string(100, 'q'), "/S:1"}, std::string(77, 'Q')},
      {{"/L:A.LOG", "/S:1", "/L:B.LOG"}, "B.LOG"},
      {{"/S:1", "/L:a\x1B]0;x\ab"}, "A\x1B]0;X\aB"},  // kept as it is; the console shows it safe
  };
  for (const auto& [arguments, log] : cases) {
    ReadLine line = Read(arguments);
    ASSERT_EQ(line.Stop, std::nullopt) << Describe(arguments);
    EXPECT_EQ(line.Settings.LogFileName.View(), log) << Describe(arguments);
  }
}

// A date "mm-dd" at most "12-31", character by character, a leading zero
// turned into a blank; exactly "UNSET", or no "/SD:", gives no date and the
// blank slot mark. Only the last "/SD:" counts.
TEST(CommandLineRules, ValidStartDatesInStampForm) {
  struct Case {
    std::vector<std::string> switches;
    std::string stamp;
    bool given;
  };
  const std::string blank(kBlankSlotMark);
  const Case cases[] = {
      {{"/SD:03-15"}, " 3-15", true},
      {{"/sd:03-15"}, " 3-15", true},
      {{"/SD:12-31"}, "12-31", true},
      {{"/SD: 3-15"}, " 3-15", true},
      {{"/SD:01-01"}, " 1-01", true},
      {{"/SD:10-31"}, "10-31", true},
      {{"/SD:09-00"}, " 9-00", true},
      {{"/SD:00-00"}, " 0-00", true},
      {{"/SD:12-00"}, "12-00", true},
      {{"/SD:-----"}, "-----", true},
      {{"/SD:  -  "}, "  -  ", true},
      {{"/SD:13-01", "/SD:12-01"}, "12-01", true},
      {{}, blank, false},
      {{"/SD:UNSET"}, blank, false},
      {{"/sd:unset"}, blank, false},
      {{"/SD:01-01", "/SD:unset"}, blank, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"/S:5"};
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    ReadLine line = Read(arguments);
    ASSERT_EQ(line.Stop, std::nullopt) << Describe(arguments);
    EXPECT_EQ(line.StartStamp.View(), c.stamp) << Describe(arguments);
    EXPECT_EQ(line.Settings.StartDateGiven, c.given) << Describe(arguments);
  }
}

// The stop's text is the date as it was checked: in capitals, cut to the
// stamp's 11 characters, a leading zero already a blank.
TEST(CommandLineRules, InvalidStartDateStopsWithTheDateAsChecked) {
  const std::pair<std::string, std::string> cases[] = {
      {"3-15", "3-15"},    // four characters, shown unchanged
      {"01-32", " 1-32"},  // the zero became a blank
      {"13-01", "13-01"},
      {"", ""},
      {"03/15", " 3/15"},
      {"12/31", "12/31"},
      {"12-31-", "12-31-"},
      {"03-15-2024", " 3-15-2024"},
      {"0123456789ABCDEF", " 123456789A"},  // cut to 11 characters
      {"1a-01", "1A-01"},                   // upper-cased, and "A" is above "2"
      {"12-3x", "12-3X"},
      {"00-32", " 0-32"},
      {"20-01", "20-01"},
      {" 12-31", " 12-31"},
      {"0", " "},
      {"UNSETX", "UNSETX"},  // only exactly UNSET means no date
  };
  for (const auto& [date, shown] : cases) {
    for (const std::string& switch_text : {std::string("/SD:"), std::string("/sd:")}) {
      EXPECT_EQ(Read({"/U:1", switch_text + date}).Stop, Stopped(FatalErrorCode::kInvalidDate, shown))
          << switch_text << date;
    }
  }
}

// Every stop code prints an empty line and its own message: the usage text
// for a wrong command line, else the message and the stop's text.
TEST(PrintFatalError, EveryCodeHasItsMessage) {
  const std::pair<FatalErrorCode, std::string> cases[] = {
      {FatalErrorCode::kWrongArgumentCount, "\n" + kUsage},
      {FatalErrorCode::kNoBulletins, "\nNo bulletins requested.\n\n" + kUsage},
      {FatalErrorCode::kInvalidDate, "\nInvalid date supplied: X\n"},
      {FatalErrorCode::kSaveDatafile, "\nUnable to save datafile: X\n"},
      {FatalErrorCode::kInvalidLogLine, "\nInvalid line in LOG file: X\n"},
      {FatalErrorCode::kWriteFile, "\nUnable to write file: X\n"},
      {FatalErrorCode::kReadDatafile, "\nUnable to read datafile: X\n"},
      {FatalErrorCode::kReadFile, "\nUnable to read file: X\n"},
      {FatalErrorCode::kLockDatafile, "\nUnable to lock datafile: X\n"},
  };
  for (const auto& [code, expected] : cases) {
    std::ostringstream out;
    PrintFatalError(out, FatalError(code, "X"));
    EXPECT_EQ(out.str(), expected) << "code " << static_cast<int>(code);
  }
}

// The stop's text may come from a file (a log line, a path from QZ.CNF): its
// control bytes are shown as "?", whatever the code; its other bytes stay.
TEST(PrintFatalError, EveryCodeShowsItsTextsControlBytesAsQuestionMarks) {
  for (const FatalMessage& message : kFatalMessages) {
    if (message.ShowsUsage) continue;
    std::ostringstream out;
    PrintFatalError(out, FatalError(message.Code, std::string("A\x1B[2J\x00\x7F\x80\xFFZ", 10)));
    EXPECT_EQ(out.str(), "\n" + std::string(message.Message) + "A?[2J??\x80\xFFZ\n")
        << "code " << static_cast<int>(message.Code);
  }
}

// A host with a valid QZ.CNF and an empty log.
class CommandLineRun : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.Write("QZ.CNF", StandardConfig());
    host_.Write("QZ.LOG", "");
  }
  RunResult Run(const std::vector<std::string>& arguments) { return RunInHost(host_, arguments); }
  // Nothing written besides the two input files.
  void ExpectUntouched(const std::string& context) {
    EXPECT_EQ(host_.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG"})) << context;
  }
  // Nothing written but the lock files of a run that got as far as locking.
  void ExpectOnlyLockFiles(const std::string& context) {
    EXPECT_EQ(host_.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG", "QZLOGLCK.1", "QZLOGLCK.BUL"})) << context;
  }

  TempDir host_;
};

// ---- End to end: the console, the exit code, what is written -----------

// Each stop of the command line: its console lines and exit code, and
// nothing written, not even a lock file. The cases of each rule are in the
// tables above; these show that the run stops where they say.
TEST_F(CommandLineRun, AWrongCommandLineStopsBeforeAnythingIsWritten) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, kWrongCountOutput},
      {std::vector<std::string>(8, "/U:1"), kWrongCountOutput},
      {{"/C"}, kNoBulletinsOutput},
      {{"/SD:3-15"}, kNoBulletinsOutput},                   // no bulletin comes before a wrong date
      {{"/U:1", "/SD:01-32"}, InvalidDateOutput(" 1-32")},  // two blanks after the colon
      {{"/U:1", "/sd:0123456789ABCDEF"}, InvalidDateOutput(" 123456789A")},
  };
  for (const auto& [arguments, output] : cases) {
    RunResult run = Run(arguments);
    EXPECT_EQ(run.Output, output) << Describe(arguments);
    EXPECT_EQ(run.ExitCode, 1) << Describe(arguments);
    ExpectUntouched(Describe(arguments));
  }
}

TEST_F(CommandLineRun, SevenArgumentsAreAccepted) {
  RunResult run = Run({"/U:1", "/P:2", "/D:3", "/S:4", "/C", "/SD:unset", "IGNORED"});
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(run.ExitCode, 0);
  for (const char* name : {"1", "1.CBS", "2", "2.CBS", "3", "3.CBS", "4", "4.CBS", "QZLOGDTA.1"}) {
    EXPECT_TRUE(host_.Exists(name)) << name;
  }
}

TEST_F(CommandLineRun, ValidStartDateRunsAndNeverWritesTheStatisticsFile) {
  for (const std::string date : {"03-15", "-----"}) {
    RunResult run = Run({"/SD:" + date, "/S:5"});
    EXPECT_EQ(run.Output, kCompleteRunOutput) << date;
    EXPECT_EQ(run.ExitCode, 0) << date;
    EXPECT_EQ(host_.List(), (std::vector<std::string>{"5", "5.CBS", "QZ.CNF", "QZ.LOG", "QZLOGLCK.BUL"})) << date;
  }
}

TEST_F(CommandLineRun, UnsetStartDateIsNoStartDate) {
  RunResult run = Run({"/S:5", "/sd:unset"});
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"5", "5.CBS", "QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGHIS.1",
                                                    "QZLOGLCK.1", "QZLOGLCK.BUL", "QZLOGPOS.1"}));
}

TEST_F(CommandLineRun, BulletinNumbersNameTheBulletinFiles) {
  RunResult run = Run({"/u:7", "/p:abc", "/D:1234567", "/s:x.y.z.w", "/U:8"});
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"12345", "12345.CBS", "8", "8.CBS", "ABC", "ABC.CBS", "QZ.CNF",
                                                    "QZ.LOG", "QZLOGDTA.1", "QZLOGHIS.1", "QZLOGLCK.1", "QZLOGLCK.BUL",
                                                    "QZLOGPOS.1", "X.Y.Z", "X.Y.Z.CBS"}));
}

// An empty number names the bulletin directory itself, which no file can replace.
TEST_F(CommandLineRun, EmptyBulletinNumberIsRequestedAndCannotBeWritten) {
  RunResult run = Run({"/U:"});
  EXPECT_EQ(run.Output, std::string(kCompleteRunOutput) + "\nUnable to write file: " + Capitals(host_.Path()) + "\\\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGHIS.1", "QZLOGLCK.1",
                                                    "QZLOGLCK.BUL", "QZLOGPOS.1"}));
}

// The bulletin files of a run with these switches, plain and ANSI.
std::pair<std::string, std::string> BulletinWith(const std::vector<std::string>& clear_switches) {
  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  host.Write("QZ.LOG", "");
  std::vector<std::string> arguments = {"/D:1"};
  arguments.insert(arguments.end(), clear_switches.begin(), clear_switches.end());
  RunResult run = RunInHost(host, arguments);
  EXPECT_EQ(run.ExitCode, 0) << Describe(arguments);
  return {host.Read("1"), host.Read("1.CBS")};
}

// The two switches as the bulletin files show them: a form feed before the
// plain text, a clear screen before the ANSI text.
TEST(CommandLineClearScreen, TheSwitchesPutTheClearScreenPrefixes) {
  const auto [plain, ansi] = BulletinWith({});
  ASSERT_FALSE(plain.empty());
  ASSERT_NE(plain[0], '\f');
  ASSERT_FALSE(ansi.starts_with("\x1b[2J"));
  struct Case {
    std::vector<std::string> switches;
    bool clear_ansi;
    bool clear_text;
  };
  const Case cases[] = {
      {{"/C"}, true, false},
      {{"/CB"}, true, true},
      {{"/CB", "/C"}, true, false},
  };
  for (const Case& c : cases) {
    const auto [cleared_plain, cleared_ansi] = BulletinWith(c.switches);
    EXPECT_EQ(cleared_plain, (c.clear_text ? "\f" : "") + plain) << Describe(c.switches);
    EXPECT_EQ(cleared_ansi, (c.clear_ansi ? "\x1b[2J" : "") + ansi) << Describe(c.switches);
  }
}

TEST_F(CommandLineRun, OtherLogIsReadThroughTheDosFileLayer) {
  host_.Write("logs/Other.Log", "");
  RunResult run = Run({"/S:1", "/l:logs\\other.log"});
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(run.ExitCode, 0);
}

TEST_F(CommandLineRun, MissingOtherLogStopsWithItsNameInCapitals) {
  RunResult run = Run({"/S:1", "/L:nolog\\qz.log"});
  EXPECT_EQ(run.Output, kBanner + "Scanning LOG file. Please wait...\n\n[CNF10] Cannot open file: NOLOG\\QZ.LOG\n");
  EXPECT_EQ(run.ExitCode, 0);
  ExpectOnlyLockFiles("missing log");
}

TEST_F(CommandLineRun, EmptyOtherLogNameCannotBeOpened) {
  RunResult run = Run({"/S:1", "/L:"});
  EXPECT_EQ(run.Output, kBanner + "Scanning LOG file. Please wait...\n\n[CNF10] Cannot open file: \n");
  EXPECT_EQ(run.ExitCode, 0);
  ExpectOnlyLockFiles("empty log name");
}

TEST_F(CommandLineRun, OtherLogNameKeepsSeventySevenCharacters) {
  RunResult run = Run({"/L:" + std::string(100, 'q'), "/S:1"});
  EXPECT_EQ(run.Output,
            kBanner + "Scanning LOG file. Please wait...\n\n[CNF10] Cannot open file: " + std::string(77, 'Q') + "\n");
  EXPECT_EQ(run.ExitCode, 0);
}

TEST_F(CommandLineRun, DefaultLogIsQzLogInTheLogDirectory) {
  std::filesystem::remove(host_.PathOf("QZ.LOG"));
  RunResult run = Run({"/S:1"});
  EXPECT_EQ(run.Output, kBanner + "Scanning LOG file. Please wait...\n\n[CNF10] Cannot open file: " +
                            Capitals(host_.Path()) + "\\QZ.LOG\n");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"QZ.CNF", "QZLOGLCK.1", "QZLOGLCK.BUL"}));  // locked before the log
}

// A log line that stops the run reaches the console without its control
// bytes: each sequence after the speed of an ANSWER line with a bad hour
// shows as "?" for each control byte; code page 437 letters stay.
TEST_F(CommandLineRun, AnInvalidLogLineShowsNoControlBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1B[2J", "?[2J"},                 // clear screen
      {"\x1B]0;title\x07", "?]0;title?"},  // terminal title
      {std::string("A\x00Z", 3), "A?Z"},
      {"A\x7FZ", "A?Z"},
      {"A\nB\tC", "A?B?C"},  // a line feed without a carriage return, and a tab
      {"\x80\xB0\xFF", "\x80\xB0\xFF"},
  };
  for (const auto& [tail, shown] : cases) {
    SCOPED_TRACE(shown);
    host_.Write("QZ.LOG", " 1-05 1x:00 ANSWER 2400 " + tail + "\r\n 1-05 10:01   PASSWORD OK\r\n");
    RunResult run = Run({"/U:1"});
    EXPECT_EQ(run.Output, kBanner +
                              "Scanning LOG file. Please wait...\n"
                              "Reading LOG file. Please wait...\n"
                              "\n"
                              "Invalid line in LOG file:  1-05 1x:00 ANSWER 2400 " +
                              shown + "\n");
    EXPECT_EQ(run.ExitCode, 1);
  }
}

TEST_F(CommandLineRun, AnOtherLogNameShowsNoControlBytes) {
  RunResult run = Run({"/S:1", "/L:a\x1B]0;x\ab"});
  EXPECT_EQ(run.Output, kBanner + "Scanning LOG file. Please wait...\n\n[CNF10] Cannot open file: A?]0;X?B\n");
  EXPECT_EQ(run.ExitCode, 0);
}

}  // namespace
}  // namespace qz::testing
