// The switches of a run, end to end through the program: the usage text, the
// fatal messages and exit codes, and what the switches make the run write.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "run/command_line.h"
#include "support/host_fixture.h"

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

TEST_F(CommandLineRun, NoArgumentsOrMoreThanSevenGiveTheUsageText) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      std::vector<std::string>(8, "/U:1"),
      {"/U:1", "/P:2", "/D:3", "/S:4", "/C", "/SD:03-15", "X", "Y"},
      std::vector<std::string>(12, "/C"),
  };
  for (const auto& arguments : cases) {
    RunResult run = Run(arguments);
    EXPECT_EQ(run.Output, kWrongCountOutput) << arguments.size() << " arguments";
    EXPECT_EQ(run.ExitCode, 1) << arguments.size() << " arguments";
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

TEST_F(CommandLineRun, WithoutABulletinNumberNothingIsRequested) {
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
  for (const auto& arguments : cases) {
    RunResult run = Run(arguments);
    EXPECT_EQ(run.Output, kNoBulletinsOutput) << Describe(arguments);
    EXPECT_EQ(run.ExitCode, 1) << Describe(arguments);
    ExpectUntouched(Describe(arguments));
  }
}

TEST_F(CommandLineRun, InvalidStartDateStopsBeforeTheLogIsRead) {
  struct Case {
    std::string date;
    std::string shown;
  };
  const Case cases[] = {
      {"3-15", "3-15"},    // four characters, shown unchanged
      {"01-32", " 1-32"},  // the zero became a blank: two blanks after the colon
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
  for (const Case& c : cases) {
    for (const std::string& switch_text : {std::string("/SD:"), std::string("/sd:")}) {
      RunResult run = Run({"/U:1", switch_text + c.date});
      EXPECT_EQ(run.Output, InvalidDateOutput(c.shown)) << switch_text << c.date;
      EXPECT_EQ(run.ExitCode, 1) << switch_text << c.date;
      ExpectUntouched(switch_text + c.date);
    }
  }
}

TEST_F(CommandLineRun, ValidStartDateRunsAndNeverWritesTheStatisticsFile) {
  for (const std::string date :
       {"03-15", "12-31", " 3-15", "01-01", "10-31", "09-00", "00-00", "12-00", "-----", "  -  "}) {
    RunResult run = Run({"/SD:" + date, "/S:5"});
    EXPECT_EQ(run.Output, kCompleteRunOutput) << date;
    EXPECT_EQ(run.ExitCode, 0) << date;
    EXPECT_EQ(host_.List(), (std::vector<std::string>{"5", "5.CBS", "QZ.CNF", "QZ.LOG", "QZLOGLCK.BUL"})) << date;
  }
}

TEST_F(CommandLineRun, UnsetStartDateIsNoStartDate) {
  for (const char* date : {"/SD:UNSET", "/sd:unset"}) {
    TempDir host;
    host.Write("QZ.CNF", StandardConfig());
    host.Write("QZ.LOG", "");
    RunResult run = RunInHost(host, {"/S:5", date});
    EXPECT_EQ(run.Output, kCompleteRunOutput) << date;
    EXPECT_EQ(run.ExitCode, 0) << date;
    EXPECT_EQ(host.List(), (std::vector<std::string>{"5", "5.CBS", "QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGLCK.1",
                                                     "QZLOGLCK.BUL", "QZLOGPOS.1"}))
        << date;
  }
}

TEST_F(CommandLineRun, BulletinNumbersAreUpperCasedAndKeepFiveCharacters) {
  RunResult run = Run({"/u:7", "/p:abc", "/D:1234567", "/s:x.y.z.w"});
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(host_.List(),
            (std::vector<std::string>{"12345", "12345.CBS", "7", "7.CBS", "ABC", "ABC.CBS", "QZ.CNF", "QZ.LOG",
                                      "QZLOGDTA.1", "QZLOGLCK.1", "QZLOGLCK.BUL", "QZLOGPOS.1", "X.Y.Z", "X.Y.Z.CBS"}));
}

TEST_F(CommandLineRun, LaterSwitchOverwritesAnEarlierOne) {
  RunResult run = Run({"/U:1", "/U:2", "/S:UNSET", "/S:3"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"2", "2.CBS", "3", "3.CBS", "QZ.CNF", "QZ.LOG", "QZLOGDTA.1",
                                                    "QZLOGLCK.1", "QZLOGLCK.BUL", "QZLOGPOS.1"}));
}

// An empty number names the bulletin directory itself, which no file can replace.
TEST_F(CommandLineRun, EmptyBulletinNumberIsRequestedAndCannotBeWritten) {
  RunResult run = Run({"/U:"});
  EXPECT_EQ(run.Output, std::string(kCompleteRunOutput) + "\nUnable to write file: " + Capitals(host_.Path()) + "\\\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(host_.List(),
            (std::vector<std::string>{"QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGLCK.1", "QZLOGLCK.BUL", "QZLOGPOS.1"}));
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

TEST(CommandLineClearScreen, OrderOfCAndCbDecidesTheClearScreenPrefixes) {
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
      {{"/c"}, true, false},
      {{"/CB"}, true, true},
      {{"/cb"}, true, true},
      {{"/C", "/CB"}, true, true},
      {{"/CB", "/C"}, true, false},
      {{"/CB", "/CLS"}, true, false},
      {{"/CLS"}, true, false},
      {{"/CBX"}, true, true},
      {{"/CB", "/CB"}, true, true},
      {{"/CB", "/U:UNSET"}, true, true},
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
