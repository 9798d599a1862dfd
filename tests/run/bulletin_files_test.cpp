// The bulletin files, byte for byte, through the real binary on small hosts.
//
// The colours are those of the standard QZ.CNF: pair 1 (labels) bright cyan,
// pair 2 (values) bright yellow, pair 3 (bars) bright blue, pair 4 (counts)
// bright white, pair 5 white, every background black. As parameter texts:
//   pair 1 "1" "36" "40", pair 2 "1" "33" "40", pair 3 "1" "34" "40",
//   pair 4 "1" "37" "40", pair 5 "0" "37" "40".
// So the escapes met below are, by change of pair:
//   5->1 [1;36m  5->2 [1;33m  5->3 [1;34m  5->4 [1m
//   1->2 [33m    2->1 [36m    2->3 [34m    2->4 [37m   3->4 [37m   4->3 [34m
//   1,2,3->5 [0;37m           4->5 [0m (only the bright part differs)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bulletin_text.h"
#include "support/host_fixture.h"
#include "support/sample_host.h"

namespace qz::testing {
namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }
std::string Blocks(std::size_t n) { return std::string(n, '\xB2'); }

// These constants cover the changes to and from pair 5, where the bright attribute goes on or off.
// Changes between two bright pairs alter the foreground alone and are written as Esc calls where
// they occur.
const std::string kToLabel = Esc("1;36");  // 5 -> 1
const std::string kToValue = Esc("1;33");  // 5 -> 2
const std::string kToBar = Esc("1;34");    // 5 -> 3
const std::string kToCount = Esc("1");     // 5 -> 4
const std::string kBack = Esc("0;37");     // 1, 2 or 3 -> 5
const std::string kCountBack = Esc("0");   // 4 -> 5

// Line 1: the node prefix (when there is a label) and the title line.
void TitleLine(Bulletin& b, const std::string& label, const std::string& title, const std::string& from,
               const std::string& to, const std::string& at) {
  // The plain and the ANSI text are built side by side and must hold the same characters, escapes
  // aside. An empty label drops the whole "Node: ..., " prefix, not just the name. The blank after
  // the full stop still belongs to pair 1, so kBack comes last.
  std::string plain;
  std::string ansi = kToLabel;
  if (!label.empty()) {
    plain += "Node: " + label + ", ";
    ansi += "Node: " + Esc("33") + label + Esc("36") + ", ";
  }
  plain += title + " from " + from + " to " + to + " at " + at + ". ";
  ansi += title + " from " + Esc("33") + from + Esc("36") + " to " + Esc("33") + to + Esc("36") + " at " + Esc("33") +
          at + Esc("36") + ". " + kBack;
  b.Line(plain, ansi);
}

// A chart row begins with its character of "Num Calls" in pair 2.
std::string Axis(char c) { return kToValue + std::string(1, c) + kBack; }

// A chart row with nothing but its axis character.
void BareChartRow(Bulletin& b, char c) { b.Line(std::string(1, c) + " ", Axis(c) + " "); }

// Two blanks stand for the axis character and its gap; then each hour takes three columns, two
// digits and a blank. Hour h therefore starts 2 + 3 * h characters into the line, which the blanks
// in the chart rows must match.
std::string HourLabels() {
  std::string labels = "  00";
  for (int h = 1; h < 24; ++h) labels += (h < 10 ? " 0" : " ") + std::to_string(h);
  return labels + " ";
}

void LabelRow(Bulletin& b, const std::string& labels) { b.Line(labels, kToLabel + labels + kBack); }

// The gap differs by caption so that "Average of" starts at the same place in both charts: 2 + 11
// + 30 = 43 characters precede it after "Time Of Day", and 2 + 4 + 37 = 43 after "Date".
void AverageLine(Bulletin& b, const std::string& caption, std::size_t gap, const std::string& average,
                 const std::string& title) {
  b.Line("  " + caption + Blanks(gap) + "Average of " + average + " " + title + " ",
         "  " + kToValue + caption + kBack + Blanks(gap) + kToLabel + "Average of " + Esc("33") + average + Esc("36") +
             " " + title + " " + kBack);
}

void Headings(Bulletin& b, const std::string& heading, const std::string& underline) {
  b.Line(heading + " ", kToValue + heading + " " + kBack);
  b.Line(underline + " ", kToLabel + underline + " " + kBack);
}

// A protocol line: name field, colon, bar, then received/sent.
void ProtocolRow(Bulletin& b, const std::string& field, std::size_t bar, const std::string& received,
                 const std::string& sent) {
  // The caller passes field already padded to its width. The pairs run 1 for the name, 2 for the
  // colon, 3 for the bar, 5 for the blank, 4 for received, 3 for the slash, 4 for sent and back to
  // 5. Because the blank drops to pair 5, the count after it needs the full kToCount with its
  // bright part.
  b.Line(field + ":" + Blocks(bar) + " " + received + "/" + sent + " ",
         kToLabel + field + Esc("33") + ":" + Esc("34") + Blocks(bar) + kBack + " " + kToCount + received + Esc("34") +
             "/" + Esc("37") + sent + kCountBack + " ");
}

// Without a bar there is no blank after the colon and no return to pair 5, so the first number
// follows pair 2 directly and needs the foreground change "37" alone.
void ProtocolTotal(Bulletin& b, const std::string& received, const std::string& sent) {
  b.Line("Total Files :" + received + "/" + sent + " ", kToLabel + "Total Files " + Esc("33") + ":" + Esc("37") +
                                                            received + Esc("34") + "/" + Esc("37") + sent + kCountBack +
                                                            " ");
}

void SpeedRow(Bulletin& b, const std::string& field, std::size_t bar, const std::string& count) {
  b.Line(field + ":" + Blocks(bar) + " " + count + " ", kToLabel + field + Esc("33") + ":" + Esc("34") + Blocks(bar) +
                                                            kBack + " " + kToCount + count + kCountBack + " ");
}

void SpeedTotal(Bulletin& b, const std::string& total) {
  b.Line("Total :" + total + " ", kToLabel + "Total " + Esc("33") + ":" + Esc("37") + total + kCountBack + " ");
}

// ---------------------------------------------------------------------------
// The sample host: three days of calls (see support/sample_host.h).

const char* const kFrom = "12th September";
const char* const kTo = "14th September";
const char* const kAt = "09:05";

// Hours 0, 2 and 3 hold 3, 120 and 1 calls; 120 is the largest, above 8, so
// the heights are 3*8/120 = 0.2 -> 1, 8 and 1. The count 120 shows as two up
// arrows on line 3, the counts 3 and 1 on line 10.
Bulletin SampleHourBulletin() {
  Bulletin b;
  TitleLine(b, "MAIN", "Calls per hour", kFrom, kTo, kAt);
  b.Line(" ");
  // The chart has nine rows, one for each character of "Num Calls", one more than the greatest
  // height of 8, so that a count fits above the tallest bar. The seven blanks are the gap after
  // the axis and the empty columns of hours 0 and 1. The pair goes back to 3 before the blank that
  // ends the column.
  b.Line("N" + Blanks(7) + "\x18\x18 ", Axis('N') + Blanks(7) + kToCount + "\x18\x18" + Esc("34") + " " + kBack);
  for (char c : std::string("um Cal")) {
    b.Line(std::string(1, c) + Blanks(7) + Blocks(2) + " ", Axis(c) + Blanks(7) + kToBar + Blocks(2) + " " + kBack);
  }
  // Bars of height 1 fill the bottom row, so the counts 3 and 1 stand here, one row higher, while
  // hour 2 still shows its bar. One-digit counts are set to the right of their two columns, hence
  // " 3" and " 1".
  b.Line("l  3" + Blanks(4) + Blocks(2) + "  1 ", Axis('l') + " " + kToCount + " 3" + Esc("34") + Blanks(4) +
                                                      Blocks(2) + " " + Esc("37") + " 1" + Esc("34") + " " + kBack);
  b.Line("s " + Blocks(2) + Blanks(4) + Blocks(2) + " " + Blocks(2) + " ",
         Axis('s') + " " + kToBar + Blocks(2) + Blanks(4) + Blocks(2) + " " + Blocks(2) + " " + kBack);
  LabelRow(b, HourLabels());
  // The calls add up to 3 + 120 + 1 = 124, and 124 / 3 = 41.33 is shown as 41.3. The sample has
  // three hours with calls and also three days with calls, so this figure does not tell which of
  // the two is the divisor.
  AverageLine(b, "Time Of Day", 30, "41.3", "Calls per hour");
  b.Line(" ");
  b.End();
  return b;
}

// Days: 21 slots never filled ("!!"), then the 12th (43 calls), the 13th (80)
// and the 14th (1). Heights 43*8/80 = 4.3 -> 4, 8, and 0.1 raised to 1.
// Columns 21, 22, 23 stand at screen columns 66, 69 and 72.
Bulletin SampleDayBulletin() {
  Bulletin b;
  TitleLine(b, "MAIN", "Calls per day", kFrom, kTo, kAt);
  b.Line(" ");
  // Slot column 22 starts after the gap and 22 columns of three characters: 1 + 22 * 3 = 67
  // blanks. Column 21 needs 1 + 21 * 3 = 64.
  b.Line("N" + Blanks(67) + "80 ", Axis('N') + Blanks(67) + kToCount + "80" + Esc("34") + " " + kBack);
  for (char c : std::string("um ")) {
    b.Line(std::string(1, c) + Blanks(67) + Blocks(2) + " ", Axis(c) + Blanks(67) + kToBar + Blocks(2) + " " + kBack);
  }
  // The bar for 43 is four rows high and fills the rows a, l, l and s, so its count stands in the
  // row of C, beside the fifth row of the taller bar.
  b.Line("C" + Blanks(64) + "43 " + Blocks(2) + " ",
         Axis('C') + Blanks(64) + kToCount + "43" + Esc("34") + " " + Blocks(2) + " " + kBack);
  for (char c : std::string("al")) {
    b.Line(std::string(1, c) + Blanks(64) + Blocks(2) + " " + Blocks(2) + " ",
           Axis(c) + Blanks(64) + kToBar + Blocks(2) + " " + Blocks(2) + " " + kBack);
  }
  b.Line(
      "l" + Blanks(64) + Blocks(2) + " " + Blocks(2) + "  1 ",
      Axis('l') + Blanks(64) + kToBar + Blocks(2) + " " + Blocks(2) + " " + Esc("37") + " 1" + Esc("34") + " " + kBack);
  b.Line("s" + Blanks(64) + Blocks(2) + " " + Blocks(2) + " " + Blocks(2) + " ",
         Axis('s') + Blanks(64) + kToBar + Blocks(2) + " " + Blocks(2) + " " + Blocks(2) + " " + kBack);
  // A slot that was never filled keeps its column under the mark "!!", so the three dated days
  // stay at the right edge of the chart.
  std::string labels = "  ";
  for (int i = 0; i < 21; ++i) labels += "!! ";
  LabelRow(b, labels + "12 13 14 ");
  AverageLine(b, "Date", 37, "41.3", "Calls per day");
  b.Line(" ");
  b.End();
  return b;
}

// XMODEM 12 sent, 3 received; YMODEM 1 sent. No value above 30: bars 12, 1.
Bulletin SampleProtocolBulletin() {
  Bulletin b;
  TitleLine(b, "MAIN", "Protocol usage", kFrom, kTo, kAt);
  b.Line(" ");
  Headings(b, "Protocol     Uploads/Downloads", "========     =================");
  // Received comes first, under "Uploads", and sent second, under "Downloads". The bar is 12
  // blocks long, not 3 + 12 = 15: the two numbers are not added for it.
  ProtocolRow(b, "XMODEM      ", 12, "3", "12");
  ProtocolRow(b, "YMODEM      ", 1, "0", "1");
  ProtocolTotal(b, "3", "13");
  b.Line(" ");
  b.End();
  return b;
}

// 16800 3, 14400 50, 9600 40, 2400 30, 300 1: the largest, 50, is above 30,
// so the bars are 1.8 -> 2, 30, 24, 18 and 0.6 -> 1.
Bulletin SampleSpeedBulletin() {
  Bulletin b;
  TitleLine(b, "MAIN", "Speed statistics", kFrom, kTo, kAt);
  b.Line(" ");
  Headings(b, "Speed  Connects", "=====  ========");
  SpeedRow(b, "16800 ", 2, "3");
  SpeedRow(b, "14400 ", 30, "50");
  SpeedRow(b, "9600  ", 24, "40");
  SpeedRow(b, "2400  ", 18, "30");
  SpeedRow(b, "300   ", 1, "1");
  // The total is the sum of the counts and not of the bar lengths: 3 + 50 + 40 + 30 + 1 = 124, the
  // same as the calls in the two charts.
  SpeedTotal(b, "124");
  b.Line(" ");
  b.End();
  return b;
}

void ExpectBulletin(const TempDir& host, const std::string& name, const Bulletin& expected) {
  EXPECT_EQ(host.Read(name), expected.Plain) << "plain bulletin " << name;
  EXPECT_EQ(host.Read(name + ".CBS"), expected.Ansi) << "ANSI bulletin " << name;
}

// A test that needs other settings writes QZ.CNF again after this call.
void MakeSampleHost(const TempDir& host) {
  host.Write("QZ.CNF", StandardConfig());
  host.Write("QZ.LOG", CrLf(SampleLogLines()));
}

TEST(BulletinFiles, SampleLogGivesAllFourBulletinsByteForByte) {
  TempDir host;
  MakeSampleHost(host);
  RunResult run = RunInHost(host, {"/U:1", "/D:2", "/P:3", "/S:4"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  ExpectBulletin(host, "1", SampleHourBulletin());
  ExpectBulletin(host, "2", SampleDayBulletin());
  ExpectBulletin(host, "3", SampleProtocolBulletin());
  ExpectBulletin(host, "4", SampleSpeedBulletin());
  // The whole directory is compared, so a file left behind or an unexpected extra one fails the
  // test as well.
  EXPECT_EQ(host.List(),
            (std::vector<std::string>{"1", "1.CBS", "2", "2.CBS", "3", "3.CBS", "4", "4.CBS", "QZ.CNF", "QZ.LOG",
                                      "QZLOGDTA.1", "QZLOGHIS.1", "QZLOGLCK.1", "QZLOGLCK.BUL", "QZLOGPOS.1"}));
}

TEST(BulletinFiles, OnlyTheRequestedBulletinsAreWritten) {
  TempDir host;
  MakeSampleHost(host);
  // The switch works in lower case too, and a bulletin's name need not be a number. The
  // statistics, history, lock and position files appear whichever bulletins are asked for.
  RunResult run = RunInHost(host, {"/s:SPEED"});
  EXPECT_EQ(run.ExitCode, 0);
  ExpectBulletin(host, "SPEED", SampleSpeedBulletin());
  EXPECT_EQ(host.List(), (std::vector<std::string>{"QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGHIS.1", "QZLOGLCK.1",
                                                   "QZLOGLCK.BUL", "QZLOGPOS.1", "SPEED", "SPEED.CBS"}));
}

TEST(BulletinFiles, ClearScreenPrefixes) {
  struct Case {
    std::string Switch;
    std::string PlainPrefix;
    std::string AnsiPrefix;
  };
  // The ANSI file gets its clear-screen escape under either switch, whereas the form feed in the
  // plain file comes from /CB alone. With both given, the later /C takes the form feed away again.
  for (const Case& c : {Case{"/C", "", "\x1b[2J"}, Case{"/CB", "\f", "\x1b[2J"}, Case{"/CB /C", "", "\x1b[2J"}}) {
    SCOPED_TRACE(c.Switch);
    TempDir host;
    MakeSampleHost(host);
    std::vector<std::string> arguments = {"/U:1", "/P:3"};
    // The two switches must reach the program as separate arguments; the joined text serves as the
    // case's name.
    if (c.Switch == "/CB /C") {
      arguments.insert(arguments.end(), {"/CB", "/C"});
    } else {
      arguments.push_back(c.Switch);
    }
    RunResult run = RunInHost(host, arguments);
    EXPECT_EQ(run.ExitCode, 0);
    for (const auto& [name, bulletin] :
         {std::pair{std::string("1"), SampleHourBulletin()}, std::pair{std::string("3"), SampleProtocolBulletin()}}) {
      EXPECT_EQ(host.Read(name), c.PlainPrefix + bulletin.Plain);
      EXPECT_EQ(host.Read(name + ".CBS"), c.AnsiPrefix + bulletin.Ansi);
    }
  }
}

TEST(BulletinFiles, TheLaterBulletinInTheOrderWinsASharedNumber) {
  struct Case {
    std::vector<std::string> Arguments;
    Bulletin Expected;
  };
  // The order of the arguments has no effect. Day replaces hour though /D comes first, protocol
  // replaces hour, and speed replaces the rest even when /S is the first argument.
  const std::vector<Case> cases = {
      {{"/D:5", "/U:5"}, SampleDayBulletin()},
      {{"/S:5", "/P:5"}, SampleSpeedBulletin()},
      {{"/S:5", "/U:5", "/D:5", "/P:5"}, SampleSpeedBulletin()},
      {{"/P:5", "/U:5"}, SampleProtocolBulletin()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments.front() + " " + c.Arguments.back());
    TempDir host;
    MakeSampleHost(host);
    RunResult run = RunInHost(host, c.Arguments);
    EXPECT_EQ(run.ExitCode, 0);
    ExpectBulletin(host, "5", c.Expected);
  }
}

// ---------------------------------------------------------------------------
// An empty log on a first run: every slot is still a never-filled slot, so
// both date captions are "Unknown" and the time "00:00"; nothing is counted.

Bulletin EmptyHourBulletin(const std::string& label) {
  Bulletin b;
  TitleLine(b, label, "Calls per hour", "Unknown", "Unknown", "00:00");
  b.Line(" ");
  // No count and no block is drawn when nothing was called, but all nine rows remain, each with
  // its axis character.
  for (char c : std::string("Num Calls")) BareChartRow(b, c);
  LabelRow(b, HourLabels());
  // With no calls at all the average is shown as 0.0, so the empty case must not end in a division
  // by zero.
  AverageLine(b, "Time Of Day", 30, "0.0", "Calls per hour");
  b.Line(" ");
  b.End();
  return b;
}

Bulletin EmptyDayBulletin(const std::string& label) {
  Bulletin b;
  TitleLine(b, label, "Calls per day", "Unknown", "Unknown", "00:00");
  b.Line(" ");
  for (char c : std::string("Num Calls")) BareChartRow(b, c);
  std::string labels = "  ";
  // All 24 slots carry the never-filled mark here, against 21 in the sample.
  for (int i = 0; i < 24; ++i) labels += "!! ";
  LabelRow(b, labels);
  AverageLine(b, "Date", 37, "0.0", "Calls per day");
  b.Line(" ");
  b.End();
  return b;
}

Bulletin EmptyProtocolBulletin(const std::string& label) {
  Bulletin b;
  TitleLine(b, label, "Protocol usage", "Unknown", "Unknown", "00:00");
  b.Line(" ");
  Headings(b, "Protocol     Uploads/Downloads", "========     =================");
  // Protocols without files get no line, so the total follows the headings directly. The speed
  // bulletin does the same for speeds without connects.
  ProtocolTotal(b, "0", "0");
  b.Line(" ");
  b.End();
  return b;
}

Bulletin EmptySpeedBulletin(const std::string& label) {
  Bulletin b;
  TitleLine(b, label, "Speed statistics", "Unknown", "Unknown", "00:00");
  b.Line(" ");
  Headings(b, "Speed  Connects", "=====  ========");
  SpeedTotal(b, "0");
  b.Line(" ");
  b.End();
  return b;
}

TEST(BulletinFiles, NoTransfersAndNoConnectsWithBothClearScreenPrefixes) {
  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  // The log exists but holds no bytes, and the run still ends as a complete one with exit code 0.
  host.Write("QZ.LOG", "");
  RunResult run = RunInHost(host, {"/U:U", "/D:D", "/P:P", "/S:S", "/CB"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  for (const auto& [name, bulletin] :
       {std::pair{std::string("U"), EmptyHourBulletin("MAIN")}, std::pair{std::string("D"), EmptyDayBulletin("MAIN")},
        std::pair{std::string("P"), EmptyProtocolBulletin("MAIN")},
        std::pair{std::string("S"), EmptySpeedBulletin("MAIN")}}) {
    EXPECT_EQ(host.Read(name), "\f" + bulletin.Plain) << name;
    EXPECT_EQ(host.Read(name + ".CBS"), "\x1b[2J" + bulletin.Ansi) << name;
  }
}

TEST(BulletinFiles, NodeLabelEmptyOrCutToEightCharacters) {
  struct Case {
    std::string Value;  // of "LD" in QZ.CNF
    std::string Shown;
  };
  // BOARD-TWO has nine characters and loses its last. A blank inside the label and lower-case
  // letters are kept as they are.
  for (const Case& c : {Case{"", ""}, Case{"BOARD-TWO", "BOARD-TW"}, Case{"a b", "a b"}}) {
    SCOPED_TRACE("LD '" + c.Value + "'");
    TempDir host;
    host.Write("QZ.CNF", StandardConfig({{"LD", c.Value}}));
    host.Write("QZ.LOG", "");
    RunResult run = RunInHost(host, {"/U:1", "/S:2"});
    EXPECT_EQ(run.ExitCode, 0);
    ExpectBulletin(host, "1", EmptyHourBulletin(c.Shown));
    ExpectBulletin(host, "2", EmptySpeedBulletin(c.Shown));
  }
}

// ---------------------------------------------------------------------------
// Bulletin files that cannot be written.

TEST(BulletinFiles, MissingBulletinDirStopsTheRunAfterTheStatisticsFileIsSaved) {
  TempDir host;
  MakeSampleHost(host);
  // Replaces the configuration that MakeSampleHost wrote; the directory NOWHERE is not created, so
  // the first bulletin already fails.
  host.Write("QZ.CNF", StandardConfig({{"DD", "NOWHERE"}}));
  RunResult run = RunInHost(host, {"/U:1", "/S:4"});
  EXPECT_EQ(run.ExitCode, 1);
  // The text of a complete run comes before the error, as the log has been read and the statistics
  // saved by the time the bulletins are written. Only the first bulletin is reported: the run
  // stops there and does not try /S:4.
  EXPECT_EQ(run.Output, std::string(kCompleteRunOutput) + "\nUnable to write file: NOWHERE\\1\n");
  EXPECT_EQ(host.Read("QZLOGDTA.1").size(), 4608u);
  // QZLOGLCK.BUL is absent because it belongs in the bulletin directory, as the listing of OUT in
  // the next test shows.
  EXPECT_EQ(host.List(),
            (std::vector<std::string>{"QZ.CNF", "QZ.LOG", "QZLOGDTA.1", "QZLOGHIS.1", "QZLOGLCK.1", "QZLOGPOS.1"}));
}

TEST(BulletinFiles, FailedAnsiFileKeepsEarlierFilesAndWritesNoLaterOnes) {
  TempDir host;
  MakeSampleHost(host);
  host.Write("QZ.CNF", StandardConfig({{"DD", "OUT"}}));
  host.MakeDir("OUT/2.CBS");  // a directory where the ANSI file of bulletin 2 should go
  // An older bulletin 3 makes the stop visible: had the run gone on after the failure, this text
  // would have been replaced.
  host.Write("OUT/3", "OLD BULLETIN\r\n");
  RunResult run = RunInHost(host, {"/U:1", "/D:2", "/P:3"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output, std::string(kCompleteRunOutput) + "\nUnable to write file: OUT\\2.CBS\n");
  ExpectBulletin(host, "OUT/1", SampleHourBulletin());
  // The plain file is written before the ANSI one, so bulletin 2 is left with its new plain text
  // and without an ANSI file.
  EXPECT_EQ(host.Read("OUT/2"), SampleDayBulletin().Plain);
  EXPECT_EQ(host.Read("OUT/3"), "OLD BULLETIN\r\n");
  // The entry 2.CBS is the directory made above, and there is no 3.CBS, as bulletin 3 was not
  // begun.
  EXPECT_EQ(host.List("OUT"), (std::vector<std::string>{"1", "1.CBS", "2", "2.CBS", "3", "QZLOGLCK.BUL"}));
  EXPECT_EQ(host.Read("QZLOGDTA.1").size(), 4608u);
}

}  // namespace
}  // namespace qz::testing
