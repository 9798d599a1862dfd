// Bulletin pages: the drawing rule, the banner, finishing into the plain and
// the ANSI page, the clear-screen prefixes and the bytes of a page file.
#include "bulletin/page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bulletin/page_text.h"
#include "config/colour_render.h"
#include "support/host_fixture.h"

namespace qz {
namespace {

using namespace qz::testing;

using testing::TempDir;

BulletinPage ClearedPage() {
  BulletinPage page;
  ClearPage(page);
  return page;
}

TEST(ClearPage, EveryLineIsSeventyFiveBlanks) {
  BulletinPage page;
  // Old text first, so that the check proves ClearPage overwrites whatever a line held.
  for (PageLine& line : page) line = std::string_view("old text");
  ClearPage(page);
  for (const PageLine& line : page) EXPECT_EQ(line.View(), kBlankLine);
}

TEST(InsertText, GoesInFrontOfTheColumnAndPushesTheRest) {
  BulletinPage page = ClearedPage();
  InsertText(page, 2, 1, "ab");
  // Column 2 is the place of the "b", which moves right. The line grows with each insertion, so
  // its 75 blanks are all still there afterwards.
  InsertText(page, 2, 2, "X");
  EXPECT_EQ(page[1].View(), "aXb" + kBlankLine);
  InsertText(page, 2, 4, "Y");  // in front of the first blank
  EXPECT_EQ(page[1].View(), "aXbY" + kBlankLine);
  EXPECT_EQ(page[0].View(), kBlankLine);
  EXPECT_EQ(page[2].View(), kBlankLine);
}

TEST(InsertText, ColumnPastTheEndAppends) {
  BulletinPage page = ClearedPage();
  InsertText(page, 35, 76, "end");
  EXPECT_EQ(page[34].View(), kBlankLine + "end");
  // The line is 78 characters long by now. A column far beyond that appends directly, with no
  // blanks to fill the gap.
  InsertText(page, 35, 200, "!");
  EXPECT_EQ(page[34].View(), kBlankLine + "end!");
}

TEST(InsertText, LineKeepsItsFirst255Characters) {
  BulletinPage page = ClearedPage();
  const std::string text(200, 'x');
  InsertText(page, 1, 1, text);
  // 200 + 75 would be 275 characters, so the last 20 blanks fall off.
  EXPECT_EQ(page[0].View(), text + std::string(55, ' '));
  InsertText(page, 1, 3, "ABC");
  // Three characters go in and three blanks are pushed off the end: 2 + 3 + 198 + 52 is 255 again.
  EXPECT_EQ(page[0].View(), "xxABC" + std::string(198, 'x') + std::string(52, ' '));
  // The line is full, so text appended to it is cut away entirely.
  InsertText(page, 1, 300, "lost");
  EXPECT_EQ(page[0].Length(), 255u);
  InsertText(page, 1, 254, "yz!");
  // Column 254 leaves room for two characters: "y" and "z" fit, while "!" and the two blanks it
  // pushed are lost.
  EXPECT_EQ(page[0].View().substr(250), "   yz");
}

TEST(PlaceBanner, PutsMarkAndMarkerFiveInFrontOfWhatTheLineHeld) {
  BulletinPage page = ClearedPage();
  InsertText(page, 9, 1, "held");
  PlaceBanner(page, 9, "QZLOG Analyser v4.11");
  // The \xFF must be the very first character, because PageFileContents looks for the mark only at
  // the start of a line.
  EXPECT_EQ(page[8].View(), "\xFF\x05QZLOG Analyser v4.11held" + kBlankLine);
}

// ---------------------------------------------------------------------------
// Finishing.

struct Finished {
  FinishedPage Plain;
  FinishedPage Ansi;
};

Finished Finish(const BulletinPage& page) {
  Finished out;
  FinishPages(page, out.Plain, out.Ansi, StandardScheme());
  return out;
}

TEST(FinishPages, TrailingBlanksGoAndEveryLineEndsInBlankAndCrLf) {
  BulletinPage page = ClearedPage();
  InsertText(page, 1, 1, "\x01Label \x02value");
  InsertText(page, 3, 2, "x");
  // An empty line must finish just like a blank one.
  page[34] = std::string_view("");
  Finished f = Finish(page);
  EXPECT_EQ(f.Plain[0], "Label value \r\n");
  // An escape names only what changes. Marker 1 sets bold and cyan, marker 2 only the colour since
  // bold is still on, and the closing escape returns to pair 5 after the blank and before the line
  // end.
  EXPECT_EQ(f.Ansi[0], "\x1b[1;36mLabel \x1b[33mvalue \x1b[0;37m\r\n");
  EXPECT_EQ(f.Plain[1], " \r\n");
  EXPECT_EQ(f.Ansi[1], " \r\n");
  EXPECT_EQ(f.Plain[2], " x \r\n");
  for (std::size_t i = 3; i < 35; ++i) {
    EXPECT_EQ(f.Plain[i], " \r\n") << "line " << i + 1;
    EXPECT_EQ(f.Ansi[i], " \r\n") << "line " << i + 1;
  }
}

// Marker 5 selects the colours a line starts with, so it writes no escape. The end-of-page mark
// does not stop the finishing; it matters only when the file's contents are put together.
TEST(FinishPages, BannerLineHoldsNoEscapeAndLinesAfterItAreFinishedToo) {
  BulletinPage page = ClearedPage();
  PlaceBanner(page, 15, "QZLOG Analyser v4.11");
  // Literals split after a \x escape keep their pieces on one line.
  // clang-format off
  InsertText(page, 20, 1, "\x03" "after");
  // clang-format on
  Finished f = Finish(page);
  EXPECT_EQ(f.Plain[14], "\xFFQZLOG Analyser v4.11 \r\n");
  EXPECT_EQ(f.Ansi[14], "\xFFQZLOG Analyser v4.11 \r\n");
  EXPECT_EQ(f.Plain[19], "after \r\n");
  EXPECT_EQ(f.Ansi[19], "\x1b[1;34mafter \x1b[0;37m\r\n");
}

// The line is already back in pair 5 when its text ends, so the change comes before the blank and
// nothing is left to close.
TEST(FinishPages, LinesEndingInPairFiveGetNoClosingEscape) {
  BulletinPage page = ClearedPage();
  InsertText(page, 4, 1, "\x02N\x05");
  // clang-format off
  InsertText(page, 5, 1, "\x04" "12\x05");
  // clang-format on
  Finished f = Finish(page);
  EXPECT_EQ(f.Plain[3], "N \r\n");
  EXPECT_EQ(f.Ansi[3], "\x1b[1;33mN\x1b[0;37m \r\n");
  // Pairs 4 and 5 differ only in the first attribute, so neither escape names a colour.
  EXPECT_EQ(f.Ansi[4], "\x1b[1m12\x1b[0m \r\n");
}

TEST(FinishPages, NothingIsCutFromAFullLine) {
  // A drawn line of 255 characters gets its blank and CR LF whole, and a
  // chart row whose 24 columns all show their count grows past 255 in ANSI.
  BulletinPage page = ClearedPage();
  page[0] = std::string_view(std::string(255, 'x'));
  std::string row = "\x02N\x05";
  std::string ansi = "\x1b[1;33mN\x1b[0;37m";
  // The first count follows pair 5, which is white already, so only bold is switched on. The later
  // ones follow the blue of marker 3, with bold still on, and change only the colour. The whole
  // line comes to 336 characters.
  for (int i = 0; i < 24; ++i) {
    row += " \x04" + std::to_string(70 + i) + "\x03";
    ansi += std::string(i == 0 ? " \x1b[1m" : " \x1b[37m") + std::to_string(70 + i) + "\x1b[34m";
  }
  InsertText(page, 3, 1, row);
  Finished f = Finish(page);
  EXPECT_EQ(f.Plain[0], std::string(255, 'x') + " \r\n");
  EXPECT_EQ(f.Ansi[0], std::string(255, 'x') + " \r\n");
  EXPECT_EQ(f.Ansi[2], ansi + " \x1b[0;37m\r\n");
  EXPECT_GT(f.Ansi[2].size(), 255u);
}

TEST(AddClearScreen, PrefixesByFlag) {
  struct Case {
    bool ClearAnsi;
    bool ClearText;
    std::string PlainFirst;
    std::string AnsiFirst;
  };
  // Each flag acts on its own page only: the form feed goes to the plain page, the escape to the
  // ANSI page. The screen is cleared before the first colour is set, and the second line stays as
  // it was.
  const Case cases[] = {{false, false, "X \r\n", "\x1b[1mX \x1b[0m\r\n"},
                        {true, false, "X \r\n", "\x1b[2J\x1b[1mX \x1b[0m\r\n"},
                        {true, true, "\fX \r\n", "\x1b[2J\x1b[1mX \x1b[0m\r\n"},
                        {false, true, "\fX \r\n", "\x1b[1mX \x1b[0m\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ClearAnsi) + std::to_string(c.ClearText));
    BulletinPage page = ClearedPage();
    page[0] = std::string_view("\x04X");
    Finished f = Finish(page);
    AddClearScreen(f.Plain, f.Ansi, c.ClearAnsi, c.ClearText);
    EXPECT_EQ(f.Plain[0], c.PlainFirst);
    EXPECT_EQ(f.Ansi[0], c.AnsiFirst);
    EXPECT_EQ(f.Plain[1], " \r\n");
    EXPECT_EQ(f.Ansi[1], " \r\n");
  }
}

TEST(AddClearScreen, KeepsAFullLineWhole) {
  FinishedPage plain;
  FinishedPage ansi;
  plain[0] = std::string(255, 'p') + " \r\n";
  ansi[0] = std::string(300, 'a') + " \r\n";
  AddClearScreen(plain, ansi, true, true);
  EXPECT_EQ(plain[0], "\f" + std::string(255, 'p') + " \r\n");
  EXPECT_EQ(ansi[0], "\x1b[2J" + std::string(300, 'a') + " \r\n");
}

// ---------------------------------------------------------------------------
// The file.

FinishedPage NumberedPage() {
  FinishedPage page;
  for (std::size_t i = 0; i < 35; ++i) page[i] = "line " + std::to_string(i + 1) + " \r\n";
  return page;
}

TEST(PageFileContents, StopsAtTheEndOfPageMarkAndAddsOneLineEnd) {
  FinishedPage page = NumberedPage();
  page[2] = "\xFFQZLOG Analyser v4.11 \r\n";
  page[5] = "\xFFlater mark \r\n";
  EXPECT_EQ(PageFileContents(page), "line 1 \r\nline 2 \r\nQZLOG Analyser v4.11 \r\n\r\n");
  EXPECT_EQ(page[2], "\xFFQZLOG Analyser v4.11 \r\n");  // the page keeps its mark
  EXPECT_EQ(PageFileContents(page), PageFileContents(page));
}

TEST(PageFileContents, WithoutMarkWritesAllLinesAsTheyAre) {
  FinishedPage page = NumberedPage();
  // A \xFF further into the line is an ordinary character: it is written out and ends nothing, and
  // no extra line end is added.
  page[4] = "x\xFF not first \r\n";
  std::string expected;
  for (const std::string& line : page) expected += line;
  EXPECT_EQ(PageFileContents(page), expected);
  EXPECT_EQ(expected.substr(expected.size() - 10), "line 35 \r\n");
}

std::string ReadFile(const std::string& path) {
  // Binary mode, so that the CR LF pairs are compared as they stand in the file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(WritePageFile, WritesAndReplacesTheFile) {
  TempDir dir;
  FinishedPage page = NumberedPage();
  // clang-format off
  page[1] = "\xFF" "end \r\n";
  // clang-format on
  dir.Write("B7", "an older and much longer bulletin\r\n\r\n\r\n");
  EXPECT_EQ(WritePageFile(dir.Path() + "/B7", page), kSucceeded);
  // The older file was longer, so a leftover tail would show here.
  EXPECT_EQ(ReadFile(dir.PathOf("B7")), "line 1 \r\nend \r\n\r\n");
  EXPECT_EQ(WritePageFile(dir.Path() + "/B7.CBS", page), kSucceeded);
  EXPECT_EQ(ReadFile(dir.PathOf("B7.CBS")), "line 1 \r\nend \r\n\r\n");
  // Just the two bulletins: no working file may stay behind.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"B7", "B7.CBS"}));
}

TEST(WritePageFile, AFailureReportsWhyAndLeavesNothing) {
  TempDir dir;
  EXPECT_EQ(WritePageFile(dir.Path() + "/MISSING/" + std::string(100, 'N'), NumberedPage()), SystemStatus{ENOENT});
  dir.MakeDir("B7");  // a directory in the bulletin's place is never replaced
  EXPECT_EQ(WritePageFile(dir.Path() + "/B7", NumberedPage()), SystemStatus{EISDIR});
  // The directory is still there after both failures, with nothing new beside it.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"B7"});
}

}  // namespace
}  // namespace qz
