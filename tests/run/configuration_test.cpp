// The host configuration end to end through the program: QZPATH, QZ.CNF,
// every "[CNF10]" stop in the order of the lookups, and where the settings
// make the run read and write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/host_fixture.h"

namespace qz::testing {
namespace {

// Runs the program as a whole with different values of QZPATH and contents of QZ.CNF, and compares
// the console, the exit code and mostly the files left behind. Most tests change one thing in the
// standard entries, through StandardConfig or ConfigWithout, and hand the text to RunWith, which
// writes it and starts the run. ExpectStop then checks a configuration stop, which ends with exit
// code 0 and leaves nothing new, while files that cannot be read or written after that end with
// exit code 1. The runs of one test share a directory, so what an earlier run wrote is still there
// for the later ones.
const std::string kBanner = "QZLOG Analyser v4.11\n";

// What a run stopped by the configuration prints.
std::string ConfigStop(const std::string& line) { return kBanner + "\n[CNF10] " + line + "\n"; }

// Changes only the letters a to z, so separators, digits and control bytes of a path stay as they
// are. Expected names need it because the program shows its paths in capitals, while the path of a
// temporary directory may hold small letters.
std::string Capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Every key the configuration looks up, in the order it looks them up.
const std::vector<std::string> kLookupOrder = {"DD", "LO", "DP", "TP", "UP", "SP", "CP", "MP", "SM",
                                               "BB", "LR", "LN", "LD",  // paths, node
                                               "WF", "WB", "DU", "DV", "OF", "OB", "HF", "HB", "FG",
                                               "BG", "WR", "WS", "TF", "TB", "WU", "WV", "CR", "CF",  // colours
                                               "E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8",
                                               "E9", "EA", "EB", "EC", "EE", "EF", "EG", "EH", "EI"};  // protocols

// The standard configuration without the given keys, with some values changed.
std::string ConfigWithout(const std::vector<std::string>& missing,
                          const std::map<std::string, std::string>& changes = {}) {
  // Keeps the order of the standard entries. A key that is both missing and changed stays missing,
  // and a change to a key the standard entries do not have is ignored.
  std::vector<std::pair<std::string, std::string>> kept;
  // The pair is taken by copy, so that a changed value can be put into it before it is kept.
  for (auto [key, value] : StandardConfigEntries()) {
    if (std::find(missing.begin(), missing.end(), key) != missing.end()) continue;
    if (auto change = changes.find(key); change != changes.end()) value = change->second;
    kept.emplace_back(key, value);
  }
  return ConfigText(kept);
}

// Puts an empty log in place and leaves QZ.CNF to each test, so a run that gets past the
// configuration has a log to read.
class ConfigurationRun : public ::testing::Test {
 protected:
  void SetUp() override { host_.Write("QZ.LOG", ""); }
  // Replaces QZ.CNF but removes nothing else, so files of earlier runs in the same test remain.
  // Without arguments of its own the run asks for bulletin 1 with "/U:1", which keeps the command
  // line valid.
  RunResult RunWith(const std::string& config, const std::vector<std::string>& arguments = {"/U:1"}) {
    host_.Write("QZ.CNF", config);
    return RunInHost(host_, arguments);
  }
  // The listing must hold the two input files alone, not even a lock file. For that reason it can
  // only be used before any run of the same test that got as far as writing.
  void ExpectStop(const RunResult& run, const std::string& line, const std::string& context) {
    EXPECT_EQ(run.Output, ConfigStop(line)) << context;
    EXPECT_EQ(run.ExitCode, 0) << context;
    EXPECT_EQ(host_.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG"})) << context;
  }
  // The host directory as the program shows it: in capitals, its own "/" kept, and one "\" before
  // the file name.
  std::string HostDir() const { return Capitals(host_.Path()) + "\\"; }

  TempDir host_;
};

TEST(ConfigurationQzpath, UnsetOrEmptyQzpathStops) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows finds a variable by its name in any case: qzpath is QZPATH there";
#endif
  // The working directory of these runs holds a valid QZ.CNF and log, so a stop also shows that
  // the program does not fall back to the current directory when QZPATH gives nothing.
  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  host.Write("QZ.LOG", "");
  for (const auto& environment :
       {std::map<std::string, std::string>{}, std::map<std::string, std::string>{{"QZPATH", ""}},
        std::map<std::string, std::string>{{"qzpath", host.Path()}}}) {
    RunResult run = RunTool({"/U:1"}, environment, host.Path());
    EXPECT_EQ(run.Output, ConfigStop("Environment variable QZPATH not set."));
    EXPECT_EQ(run.ExitCode, 0);
  }
  EXPECT_EQ(host.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG"}));
}

TEST(ConfigurationQzpath, MissingQzCnfStopsWithTheNameBuiltFromQzpath) {
  TempDir host;
  host.MakeDir("bbs");
  const std::string upper = Capitals(host.Path());
  // The name is QZPATH in capitals, a "\" unless it already ends in one, then QZ.CNF. Only "\"
  // counts as an ending: a final "/" still gets its own, giving "/\QZ.CNF". A drive letter is
  // shown as given, not as the directory its variable names.
  const std::vector<std::pair<std::map<std::string, std::string>, std::string>> cases = {
      {{{"QZPATH", host.Path()}}, upper + "\\QZ.CNF"},
      {{{"QZPATH", host.Path() + "\\"}}, upper + "\\QZ.CNF"},
      {{{"QZPATH", host.Path() + "/"}}, upper + "/\\QZ.CNF"},
      {{{"QZPATH", "c:\\qz"}}, "C:\\QZ\\QZ.CNF"},                                 // drive without its variable
      {{{"QZPATH", "c:\\qz\\"}, {"QZ_DRIVE_C", host.Path()}}, "C:\\QZ\\QZ.CNF"},  // no such directory there
      {{{"QZPATH", "d:"}, {"QZ_DRIVE_D", host.PathOf("bbs")}}, "D:\\QZ.CNF"},
      {{{"QZPATH", "bbs"}}, "BBS\\QZ.CNF"},
      {{{"QZPATH", " "}}, " \\QZ.CNF"},  // blanks are a value
      {{{"QZPATH", "\\"}}, "\\QZ.CNF"},
      {{{"QZPATH", "\x1B[2J"}}, "?[2J\\QZ.CNF"},  // shown without its control byte
  };
  for (const auto& [environment, name] : cases) {
    RunResult run = RunTool({"/U:1"}, environment, host.Path());
    EXPECT_EQ(run.Output, ConfigStop("Cannot open file: " + name)) << environment.at("QZPATH");
    EXPECT_EQ(run.ExitCode, 0);
  }
  host.MakeDir("bbs/QZ.CNF");  // a directory is no file
  RunResult run = RunTool({"/U:1"}, {{"QZPATH", host.PathOf("bbs")}}, host.Path());
  // PathOf joins with "/", which the program keeps, so the expected name mixes both separators.
  EXPECT_EQ(run.Output, ConfigStop("Cannot open file: " + upper + "/BBS\\QZ.CNF"));
}

TEST(ConfigurationQzpath, QzpathInEveryFormReachesTheHostDirectory) {
  TempDir root;
  root.Write("bbs/QZ.CNF", StandardConfig());
  root.Write("bbs/QZ.LOG", "");
  const std::string bbs = root.PathOf("bbs");
  // The file names are found without regard to case and through the QZ_DRIVE_ variables: "C:bbs\"
  // without a "\" after the colon starts at the directory of drive C, just as "c:\bbs" does, and
  // "q:" alone is that directory itself.
  const std::vector<std::map<std::string, std::string>> cases = {
      {{"QZPATH", bbs}},         // small letters, no final "\"
      {{"QZPATH", bbs + "\\"}},  // with a final "\"
      {{"QZPATH", Capitals(bbs)}},
      {{"QZPATH", "c:\\bbs"}, {"QZ_DRIVE_C", root.Path()}},
      {{"QZPATH", "C:bbs\\"}, {"QZ_DRIVE_C", root.Path()}},
      {{"QZPATH", "q:"}, {"QZ_DRIVE_Q", bbs}},
      {{"QZPATH", "bbs"}},  // relative to the working directory
      {{"QZPATH", ".\\BBS"}},
  };
  for (const auto& environment : cases) {
    RunResult run = RunTool({"/S:9"}, environment, root.Path());
    EXPECT_EQ(run.Output, kCompleteRunOutput) << environment.at("QZPATH");
    EXPECT_EQ(run.ExitCode, 0) << environment.at("QZPATH");
    // All cases write into the same directory, so each must end with these same names; a run that
    // built a file name differently would add another.
    EXPECT_EQ(root.List("bbs"), (std::vector<std::string>{"9", "9.CBS", "QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGHIS.1",
                                                          "QZLOGLCK.1", "QZLOGLCK.BUL", "QZLOGPOS.1"}))
        << environment.at("QZPATH");
  }
}

TEST_F(ConfigurationRun, EachMissingKeyIsReportedInLookupOrder) {
  // Two runs for each key: missing alone shows that the key is required, and missing with all
  // later ones shows that none of those is looked up before it. Together they fix the whole order.
  for (std::size_t i = 0; i < kLookupOrder.size(); ++i) {
    const std::string& key = kLookupOrder[i];
    ExpectStop(RunWith(ConfigWithout({key})), "QZ.CNF variable " + key + " not found.", key + " alone");
    // With every later key missing too, this one is still the one reported.
    std::vector<std::string> from_here(kLookupOrder.begin() + static_cast<std::ptrdiff_t>(i), kLookupOrder.end());
    ExpectStop(RunWith(ConfigWithout(from_here)), "QZ.CNF variable " + key + " not found.", key + " onwards");
  }
}

TEST_F(ConfigurationRun, EmptyOrUselessFileStopsAtTheFirstKey) {
  // Five texts without a usable key: nothing, blank lines, a full configuration behind the DOS
  // end-of-file character 1A, all keys in small letters, and an unknown key. The lookup order
  // begins with DD, so that is the key reported each time.
  std::string lowered = StandardConfig();
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const std::string& config : {std::string(), std::string("\r\n\r\n\r\n"), std::string("\x1A") + StandardConfig(),
                                    lowered, std::string("ZZ Dummy entry\r\n")}) {
    ExpectStop(RunWith(config), "QZ.CNF variable DD not found.", "config \"" + config.substr(0, 20) + "\"");
  }
}

TEST_F(ConfigurationRun, KeyInSmallLettersDoesNotCount) {
  ExpectStop(RunWith(ConfigWithout({"E5"}) + "e5 C:\\QZ\\SEA.EX SEALINK\r\n"), "QZ.CNF variable E5 not found.", "e5");
  ExpectStop(RunWith(ConfigWithout({"LN"}) + "Ln 1\r\nlN 1\r\n"), "QZ.CNF variable LN not found.", "Ln");
  std::string config = ConfigWithout({"E5"});
  // The small "e5" line is passed over, and the bare "E5" satisfies the lookup with an empty
  // value, which a protocol key accepts where a colour would not.
  config += "e5 C:\\QZ\\SEA.EX SEALINK\r\nE5\r\n";  // "E5" alone has the key "E5"
  EXPECT_EQ(RunWith(config).Output, kCompleteRunOutput);
}

TEST_F(ConfigurationRun, ColourFaultsShowTheValuesFirstTwoCharacters) {
  struct Case {
    const char* key;
    std::string value;
    std::string line;
  };
  // A colour is cut to two characters before it is checked, and the message shows what is left:
  // "999" gives "99", and "1 2" gives "1 ", which fails for its trailing blank. An empty value
  // leaves nothing after the colon. The pairs take turns between foreground and background keys to
  // cover both messages.
  const Case cases[] = {
      {"WF", "16", "Invalid foreground colour: 16"},  {"WB", "16", "Invalid background colour: 16"},
      {"DU", "-1", "Invalid foreground colour: -1"},  {"DV", "-1", "Invalid background colour: -1"},
      {"OF", "7 ", "Invalid foreground colour: 7 "},  {"OB", "7 ", "Invalid background colour: 7 "},
      {"HF", "", "Invalid foreground colour: "},      {"HB", "", "Invalid background colour: "},
      {"FG", "999", "Invalid foreground colour: 99"}, {"BG", "x", "Invalid background colour: x"},
      {"WR", " ", "Invalid foreground colour:  "},    {"WS", "-$1", "Invalid background colour: -$"},
      {"TF", "1 2", "Invalid foreground colour: 1 "}, {"TB", "$G", "Invalid background colour: $G"},
      {"WU", "$", "Invalid foreground colour: $"},    {"WV", "+", "Invalid background colour: +"},
      {"CR", "-8", "Invalid foreground colour: -8"},  {"CF", "20", "Invalid background colour: 20"},
  };
  for (const Case& c : cases) {
    ExpectStop(RunWith(StandardConfig({{c.key, c.value}})), c.line, std::string(c.key) + " \"" + c.value + "\"");
  }
}

// A value or a path from QZ.CNF reaches the console with each control byte
// shown as "?", in the "[CNF10]" lines and in the stops that name a file.
TEST_F(ConfigurationRun, ValuesAndPathsFromTheFileShowNoControlBytes) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names hold no control bytes, so the test cannot make its directories";
#endif
  // The cut to two characters comes first, so of the four bytes only the escape and the "[" are
  // left, shown as "?[".
  ExpectStop(RunWith(StandardConfig({{"WF", "\x1B[2J"}})), "Invalid foreground colour: ?[", "WF");
  ExpectStop(RunWith(StandardConfig({{"WB", "\x07\x7F"}})), "Invalid background colour: ??", "WB");

  // A log directory that is not there is no fault of the configuration itself: the run stops only
  // when it opens the log, after the "Scanning" line, but still with exit code 0.
  RunResult log = RunWith(StandardConfig({{"LO", "lo\x1Bgs"}}));
  EXPECT_EQ(log.Output, kBanner + "Scanning LOG file. Please wait...\n\n[CNF10] Cannot open file: LO?GS\\QZ.LOG\n");
  EXPECT_EQ(log.ExitCode, 0);

  host_.MakeDir("NO\x1B]0;X\aDIR/1");  // bulletin 1 cannot be written over a directory
  RunResult bulletin = RunWith(StandardConfig({{"DD", "no\x1B]0;x\adir"}}));
  EXPECT_EQ(bulletin.Output, std::string(kCompleteRunOutput) + "\nUnable to write file: NO?]0;X?DIR\\1\n");
  EXPECT_EQ(bulletin.ExitCode, 1);

  // Five bytes are too few for the statistics file, so reading it fails. The expected output has
  // no "Scanning" line, because this file is read before the log is scanned.
  host_.Write("DA\x1BTA/QZLOGDTA.1", "short");
  RunResult data = RunWith(StandardConfig({{"LR", "da\x1Bta"}}));
  EXPECT_EQ(data.Output, kBanner + "\nUnable to read datafile: DA?TA\\QZLOGDTA.1\n");
  EXPECT_EQ(data.ExitCode, 1);
}

TEST_F(ConfigurationRun, EveryValidColourFormRuns) {
  // Accepted are 0 to 15 in decimal or, after "$", in hexadecimal of either case, with a leading
  // blank, zero or sign. "123" passes because only "12" is read, and "-0" because it is still
  // zero.
  for (const std::string value : {"15", " 7", "$A", "$a", "+3", "0", "123", "$F", "07", "-0"}) {
    for (const char* key : {"WF", "BG", "CF"}) {
      RunResult run = RunWith(StandardConfig({{key, value}}));
      EXPECT_EQ(run.Output, kCompleteRunOutput) << key << " \"" << value << "\"";
      EXPECT_EQ(run.ExitCode, 0);
    }
  }
}

TEST_F(ConfigurationRun, FirstFaultInLookupOrderWins) {
  // A colour fault is found before a later key is looked up.
  ExpectStop(RunWith(ConfigWithout({"E5"}, {{"CF", "16"}})), "Invalid background colour: 16", "CF before E5");
  // Each colour is checked as soon as it is read, so the bad CR stops the run before the missing
  // CF is looked up.
  ExpectStop(RunWith(ConfigWithout({"CF"}, {{"CR", "16"}})), "Invalid foreground colour: 16", "CR before CF");
  ExpectStop(RunWith(ConfigWithout({"CR"}, {{"WF", "x"}})), "Invalid foreground colour: x", "WF before CR");
  // A missing earlier key comes before a colour fault.
  ExpectStop(RunWith(ConfigWithout({"LD"}, {{"WF", "16"}})), "QZ.CNF variable LD not found.", "LD before WF");
  ExpectStop(RunWith(ConfigWithout({"HB"}, {{"FG", "16"}})), "QZ.CNF variable HB not found.", "HB before FG");
  ExpectStop(RunWith(ConfigWithout({"WB"}, {{"WF", "16"}})), "Invalid foreground colour: 16", "WF before WB");
  // E5 comes after every colour and E0 to E4.
  ExpectStop(RunWith(ConfigWithout({"E5", "E6", "EI"})), "QZ.CNF variable E5 not found.", "E5");
}

TEST_F(ConfigurationRun, LastLineOfAKeyCounts) {
  // Tried both ways round: a bad line after a good one stops the run, and a good line after a bad
  // one lets it go on, so the overridden value is never checked.
  ExpectStop(RunWith(StandardConfig() + "WF 16\r\n"), "Invalid foreground colour: 16", "later WF 16");
  RunResult run = RunWith(StandardConfig({{"WF", "16"}}) + "WF 7\r\n");
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(run.ExitCode, 0);
}

TEST_F(ConfigurationRun, LongLinesCountWithTheirFirst255Characters) {
  // The value is characters 4 to 73 of the line; a colour reads its first two.
  // Past character 255 a line's text never becomes a line of its own.
  std::string hidden = ConfigWithout({"CF"}) + "XX " + std::string(252, 'x') + "CF 0\r\n";
  // "XX " and 252 letters fill exactly 255 characters, so "CF 0" starts at character 256. Reading
  // the rest of a long line as a new line would find the key there and the run would not stop.
  ExpectStop(RunWith(hidden), "QZ.CNF variable CF not found.", "CF past 255");
  // WF is read as "12" however many digits follow, and an overlong LD is accepted as well.
  std::string config = StandardConfig({{"WF", "12" + std::string(300, '7')}, {"LD", std::string(300, 'L')}});
  RunResult run = RunWith(config);
  EXPECT_EQ(run.Output, kCompleteRunOutput);
}

TEST_F(ConfigurationRun, ConfigurationFaultComesBeforeAWrongCommandLine) {
  // Four wrong command lines and a right one: no arguments, too many, no bulletin and an invalid
  // date. The configuration fault must be reported for each, so it has to be read before the
  // arguments are judged.
  const std::vector<std::vector<std::string>> command_lines = {
      {}, std::vector<std::string>(8, "/U:1"), {"/C"}, {"/U:1", "/SD:13-01"}, {"/U:1"}};
  for (const auto& arguments : command_lines) {
    ExpectStop(RunWith(ConfigWithout({"EI"}), arguments), "QZ.CNF variable EI not found.", "EI");
    ExpectStop(RunWith(StandardConfig({{"WB", "16"}}), arguments), "Invalid background colour: 16", "WB");
    ExpectStop(RunWith(""), "QZ.CNF variable DD not found.", "empty");
  }
  for (const auto& arguments : command_lines) {
    RunResult run = RunTool(arguments, {}, host_.Path());
    EXPECT_EQ(run.Output, ConfigStop("Environment variable QZPATH not set."));
    EXPECT_EQ(run.ExitCode, 0);
    // From the second round on the file is already gone; remove then returns false and does not
    // throw.
    std::filesystem::remove(host_.PathOf("QZ.CNF"));
    run = RunInHost(host_, arguments);
    EXPECT_EQ(run.Output, ConfigStop("Cannot open file: " + HostDir() + "QZ.CNF"));
    EXPECT_EQ(run.ExitCode, 0);
  }
}

TEST_F(ConfigurationRun, PathSettingsDecideWhereTheRunReadsAndWrites) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows drops the trailing blank of the test's own \"Data \" from its name";
#endif
  host_.MakeDir("Bull");
  host_.MakeDir("Data ");  // the blank of "LR data " is kept
  host_.Write("Logs/qz.log", "");
  // Each setting tests a different form: "bull" finds "Bull" without regard to case, "logs\"
  // already ends in its separator, "data " keeps its blank, and of the node "ab7" only "ab"
  // becomes the extension.
  RunResult run = RunWith(StandardConfig({{"DD", "bull"}, {"LO", "logs\\"}, {"LR", "data "}, {"LN", "ab7"}}), {"/S:3"});
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(run.ExitCode, 0);
  // The lock file for the bulletins lies beside them in the DD directory, while the node's own
  // files, its lock file included, go to the LR directory.
  EXPECT_EQ(host_.List("Bull"), (std::vector<std::string>{"3", "3.CBS", "QZLOGLCK.BUL"}));
  EXPECT_EQ(host_.List("Data "), (std::vector<std::string>{"QZLOGDTA.ab", "QZLOGHIS.ab", "QZLOGLCK.ab",
                                                           "QZLOGPOS.ab"}));  // NodeId keeps its case
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"Bull", "Data ", "Logs", "QZ.CNF", "QZ.LOG"}));
}

TEST_F(ConfigurationRun, PathSettingThroughADriveLetter) {
  TempDir drive;
  drive.MakeDir("out");
  // Written directly and started with RunTool, because this run needs a drive variable in its
  // environment besides QZPATH. "E:" alone puts the statistics file straight into the directory of
  // the drive.
  host_.Write("QZ.CNF", StandardConfig({{"DD", "e:\\out"}, {"LR", "E:"}}));
  RunResult run = RunTool({"/P:4"}, {{"QZPATH", host_.Path()}, {"QZ_DRIVE_E", drive.Path()}}, host_.Path());
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(drive.List("out"), (std::vector<std::string>{"4", "4.CBS", "QZLOGLCK.BUL"}));
  EXPECT_TRUE(drive.Exists("QZLOGDTA.1"));
}

// QZ.CNF opens but fails to read (a link to the process's own memory, whose
// first page is never mapped: every read there fails with EIO). That is no
// configuration fault but a read error: the run stops with exit code 1.
TEST_F(ConfigurationRun, AConfigurationThatFailsToReadAfterItsOpenStopsTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << "the file that opens but fails to read is Linux's /proc/self/mem";
#endif
  std::filesystem::create_symlink("/proc/self/mem", host_.PathOf("QZ.CNF"));
  RunResult run = RunInHost(host_, {"/U:1"});
  // The open succeeds, so the message is that of a failed read, without "[CNF10]".
  EXPECT_EQ(run.Output, kBanner + "\nUnable to read file: " + HostDir() + "QZ.CNF\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(host_.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG"}));
}

TEST_F(ConfigurationRun, LogDirectoryWithoutTheLogStopsWhenTheLogIsOpened) {
  host_.MakeDir("logs");
  RunResult run = RunWith(StandardConfig({{"LO", "logs"}}));
  EXPECT_EQ(run.Output, kBanner + "Scanning LOG file. Please wait...\n\n[CNF10] Cannot open file: LOGS\\QZ.LOG\n");
  EXPECT_EQ(run.ExitCode, 0);
  // Without a variable for drive C the path leads nowhere, and the stop is the same as for an
  // existing directory without a log.
  run = RunWith(StandardConfig({{"LO", "c:\\qz\\log"}}));
  EXPECT_EQ(run.Output,
            kBanner + "Scanning LOG file. Please wait...\n\n[CNF10] Cannot open file: C:\\QZ\\LOG\\QZ.LOG\n");
}

TEST_F(ConfigurationRun, BulletinDirectoryMustExist) {
  RunResult run = RunWith(StandardConfig({{"DD", "nodir"}}), {"/D:2"});
  // The log is read to the end before the bulletin is written, so the complete output comes first
  // and the failure after it.
  EXPECT_EQ(run.Output, std::string(kCompleteRunOutput) + "\nUnable to write file: NODIR\\2\n");
  EXPECT_EQ(run.ExitCode, 1);
  // Both spellings are checked, since a directory made by the run could carry the name as set or
  // in capitals.
  EXPECT_FALSE(host_.Exists("nodir"));
  EXPECT_FALSE(host_.Exists("NODIR"));
}

}  // namespace
}  // namespace qz::testing
