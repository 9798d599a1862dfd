// The protocol-usage and speed-statistics tables.
#include "bulletin/tables.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin/headings.h"
#include "bulletin/page_text.h"
#include "config/colour_render.h"

namespace qz {
namespace {

using namespace qz::testing;

// Entries 1 to 18 as a host might name them, 19 to 28 the built-in ones.
ProtocolTable Names() {
  ProtocolTable names;
  for (std::size_t i = 0; i < 18; ++i) names[i] = std::string_view("EXTERNAL" + std::to_string(i + 1));
  for (std::size_t i = 0; i < 10; ++i) names[18 + i] = kFixedProtocolNames[i];
  return names;
}

BulletinPage ClearedPage() {
  BulletinPage page;
  ClearPage(page);
  return page;
}

// Both line numbers count from 1 and are included.
void ExpectBlank(const BulletinPage& page, std::size_t from, std::size_t to) {
  for (std::size_t line = from; line <= to; ++line) EXPECT_EQ(page[line - 1].View(), kBlankLine) << "line " << line;
}

TEST(DrawProtocolTable, XmodemAndYmodem) {
  BulletinPage page = ClearedPage();
  TransferTotals raw{};
  // Each pair holds downloads first and uploads second, but the table shows them the other way
  // round, here as 3/12.
  raw[18] = {12, 3};  // XMODEM
  raw[20] = {1, 0};   // YMODEM
  const std::size_t next = DrawProtocolTable(page, raw, raw, Names());
  EXPECT_EQ(next, 9u);
  // The name is filled up to 12 characters with the page's own blanks, 6 of the 75, which leaves
  // 69 at the end. The blank after the bar is an added one.
  EXPECT_EQ(page[4].View(), M1 + "XMODEM" + Blanks(6) + M2 + ":" + M3 + Blocks(12) + M5 + " " + M4 + "3" + M3 + "/" +
                                M4 + "12" + M5 + Blanks(69));
  EXPECT_EQ(page[5].View(), M1 + "YMODEM" + Blanks(6) + M2 + ":" + M3 + Blocks(1) + M5 + " " + M4 + "0" + M3 + "/" +
                                M4 + "1" + M5 + Blanks(69));
  EXPECT_EQ(page[6].View(), M1 + "Total Files " + M2 + ":" + M4 + "3" + M3 + "/" + M4 + "13" + M5 + kBlankLine);
  ExpectBlank(page, 1, 4);
  ExpectBlank(page, 8, 35);
}

TEST(DrawProtocolTable, UploadsOnlyLongNamesAndTheLongerScaledBar) {
  BulletinPage page = ClearedPage();
  ProtocolTable names = Names();
  names[2] = std::string_view("TWELVE-CHARS");
  TransferTotals raw{};
  // The bar takes the larger of the two scaled values: 30 here, and 3 for the entry with uploads
  // only.
  raw[2] = {60, 6};  // the largest: bars scale to 30
  raw[9] = {0, 5};   // uploads only
  raw[12] = {0, 0};  // left out, the lines close up
  // One value above zero is enough for a line, so the uploads get this entry drawn and the
  // negative downloads are shown as they are.
  raw[25] = {-3, 2};
  TransferTotals scaled{};
  scaled[2] = {30, 3};
  scaled[9] = {1, 3};
  scaled[25] = {1, 1};
  const std::size_t next = DrawProtocolTable(page, raw, scaled, names);
  EXPECT_EQ(next, 10u);
  EXPECT_EQ(page[4].View(), M1 + "TWELVE-CHARS" + M2 + ":" + M3 + Blocks(30) + M5 + " " + M4 + "6" + M3 + "/" + M4 +
                                "60" + M5 + Blanks(75));
  EXPECT_EQ(page[5].View(), M1 + "EXTERNAL10" + Blanks(2) + M2 + ":" + M3 + Blocks(3) + M5 + " " + M4 + "5" + M3 + "/" +
                                M4 + "0" + M5 + Blanks(73));
  EXPECT_EQ(page[6].View(), M1 + "MEGLNK" + Blanks(6) + M2 + ":" + M3 + Blocks(1) + M5 + " " + M4 + "2" + M3 + "/" +
                                M4 + "-3" + M5 + Blanks(69));
  // Uploads are 6 + 5 + 2 and downloads 60 + 0 - 3: the negative value counts in the total.
  EXPECT_EQ(page[7].View(), M1 + "Total Files " + M2 + ":" + M4 + "13" + M3 + "/" + M4 + "57" + M5 + kBlankLine);
  ExpectBlank(page, 9, 35);
}

TEST(DrawProtocolTable, NoTransfers) {
  BulletinPage page = ClearedPage();
  EXPECT_EQ(DrawProtocolTable(page, TransferTotals{}, TransferTotals{}, Names()), 7u);
  EXPECT_EQ(page[4].View(), M1 + "Total Files " + M2 + ":" + M4 + "0" + M3 + "/" + M4 + "0" + M5 + kBlankLine);
  ExpectBlank(page, 6, 35);
}

TEST(DrawProtocolTable, AllTwentyEightInUseFillThePage) {
  BulletinPage page = ClearedPage();
  TransferTotals raw{};
  for (std::size_t i = 0; i < 28; ++i) raw[i] = {static_cast<std::int32_t>(i + 1), 1};
  const ProtocolTable names = Names();
  const std::size_t next = DrawProtocolTable(page, raw, raw, names);
  EXPECT_EQ(next, 35u);
  for (std::size_t i = 0; i < 28; ++i) {
    const std::string name(names[i].View());
    EXPECT_EQ(page[4 + i].View(), M1 + name + Blanks(12 - name.size()) + M2 + ":" + M3 + Blocks(i + 1) + M5 + " " + M4 +
                                      "1" + M3 + "/" + M4 + std::to_string(i + 1) + M5 + Blanks(75 - 12 + name.size()))
        << "line " << i + 5;
  }
  // 1 + 2 + ... + 28 is 406.
  EXPECT_EQ(page[32].View(), M1 + "Total Files " + M2 + ":" + M4 + "28" + M3 + "/" + M4 + "406" + M5 + kBlankLine);
  EXPECT_EQ(page[33].View(), kBlankLine);

  // The banner goes on the page's last line, and the file holds all 35.
  PlaceBanner(page, next, "QZLOG Analyser v4.11");
  ColourScheme scheme;
  // One pair for all the markers will do, as only the plain page is looked at.
  scheme.fill(ColourPair{"0", "37", "40"});
  FinishedPage plain;
  FinishedPage ansi;
  FinishPages(page, plain, ansi, scheme);
  const std::string file = PageFileContents(plain);
  EXPECT_EQ(file.substr(file.size() - 25), "QZLOG Analyser v4.11 \r\n\r\n");
  std::size_t line_ends = 0;
  for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++line_ends;
  // One line end for each of the 35 lines, and one more that follows the marked line.
  EXPECT_EQ(line_ends, 36u);
}

TEST(DrawSpeedTable, ThreeSpeedsScaledToThirty) {
  BulletinPage page = ClearedPage();
  SpeedTotals raw{3, 0, 0, 45, 0, 0, 0, 0, 0, 120};
  // The speeds without connects have a height of 1 here and still get no line, because the raw
  // count decides. The entries run from the fastest speed to the slowest, so index 3 is 9600 and
  // index 9 is 300.
  SpeedTotals scaled{1, 1, 1, 11, 1, 1, 1, 1, 1, 30};
  const std::size_t next = DrawSpeedTable(page, raw, scaled);
  EXPECT_EQ(next, 10u);
  EXPECT_EQ(page[4].View(), M1 + "16800" + " " + M2 + ":" + M3 + Blocks(1) + M5 + " " + M4 + "3" + M5 + Blanks(74));
  EXPECT_EQ(page[5].View(),
            M1 + "9600" + Blanks(2) + M2 + ":" + M3 + Blocks(11) + M5 + " " + M4 + "45" + M5 + Blanks(73));
  EXPECT_EQ(page[6].View(),
            M1 + "300" + Blanks(3) + M2 + ":" + M3 + Blocks(30) + M5 + " " + M4 + "120" + M5 + Blanks(72));
  // 3 + 45 + 120.
  EXPECT_EQ(page[7].View(), M1 + "Total " + M2 + ":" + M4 + "168" + M5 + kBlankLine);
  ExpectBlank(page, 1, 4);
  ExpectBlank(page, 9, 35);
}

TEST(DrawSpeedTable, EverySpeedNameAndThirtyTwoBitTotal) {
  BulletinPage page = ClearedPage();
  SpeedTotals raw{};
  SpeedTotals scaled{};
  for (std::size_t i = 0; i < 10; ++i) {
    // 786408 for each speed, the most that 24 columns of 32767 can add up to; the ten together
    // make 7864080.
    raw[i] = 24 * 32767;
    scaled[i] = 30;
  }
  EXPECT_EQ(DrawSpeedTable(page, raw, scaled), 17u);
  const char* const fields[10] = {"16800 ", "14400 ", "12000 ", "9600  ", "7200  ",
                                  "4800  ", "2400  ", "1200  ", "600   ", "300   "};
  for (std::size_t i = 0; i < 10; ++i) {
    const std::string field = fields[i];
    // The field is the name filled up to six characters, so the place of its first blank is the
    // length of the name. "600" uses three of the line's blanks, which leaves 72 at the end.
    EXPECT_EQ(page[4 + i].View(), M1 + field + M2 + ":" + M3 + Blocks(30) + M5 + " " + M4 + "786408" + M5 +
                                      Blanks(75 - 6 + field.find(' ')))
        << "line " << i + 5;
  }
  EXPECT_EQ(page[14].View(), M1 + "Total " + M2 + ":" + M4 + "7864080" + M5 + kBlankLine);
}

TEST(DrawSpeedTable, NoConnects) {
  BulletinPage page = ClearedPage();
  EXPECT_EQ(DrawSpeedTable(page, SpeedTotals{}, SpeedTotals{}), 7u);
  EXPECT_EQ(page[4].View(), M1 + "Total " + M2 + ":" + M4 + "0" + M5 + kBlankLine);
  ExpectBlank(page, 6, 35);
}

// The tables under their headings, finished: what the two files show.
TEST(Tables, FinishedSpeedTableUnderItsHeadings) {
  BulletinPage page = ClearedPage();
  WriteColumnHeadings(page, "Speed  Connects", "=====  ========");
  SpeedTotals raw{0, 0, 0, 0, 0, 0, 7, 0, 0, 0};
  const std::size_t next = DrawSpeedTable(page, raw, raw);
  PlaceBanner(page, next, "QZLOG Analyser v4.11");
  const ColourScheme scheme = StandardScheme();
  FinishedPage plain;
  FinishedPage ansi;
  FinishPages(page, plain, ansi, scheme);
  EXPECT_EQ(PageFileContents(plain),
            " \r\n \r\nSpeed  Connects \r\n=====  ======== \r\n2400  :\xB2\xB2\xB2\xB2\xB2\xB2\xB2 7 \r\nTotal :7 \r\n"
            " \r\nQZLOG Analyser v4.11 \r\n\r\n");
  // The two heading lines end in a colour other than pair 5 and need a closing escape after their
  // blank. The table's lines end in marker 5, so their last escape comes before it.
  EXPECT_EQ(PageFileContents(ansi),
            " \r\n \r\n\x1b[1;33mSpeed  Connects \x1b[0;37m\r\n\x1b[1;36m=====  ======== \x1b[0;37m\r\n"
            "\x1b[1;36m2400  \x1b[33m:\x1b[34m\xB2\xB2\xB2\xB2\xB2\xB2\xB2\x1b[0;37m \x1b[1m7\x1b[0m \r\n"
            "\x1b[1;36mTotal \x1b[33m:\x1b[37m7\x1b[0m \r\n \r\nQZLOG Analyser v4.11 \r\n\r\n");
}

}  // namespace
}  // namespace qz
