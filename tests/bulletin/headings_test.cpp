// The texts that frame a bulletin: captions, title line, node prefix,
// headings, axis label and average line.
#include "bulletin/headings.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin/page_text.h"
#include "config/colour_render.h"

namespace qz {
namespace {

using namespace qz::testing;

// All 24 slots are marked as having no data. Slots are numbered from 1 in the calls and from 0 in
// the table, so table[6] is slot 7.
DayTable BlankTable() {
  DayTable table;
  ResetDayTable(table);
  return table;
}

BulletinPage ClearedPage() {
  BulletinPage page;
  ClearPage(page);
  return page;
}

// What a caller sees of a drawn line: the markers out, trailing blanks gone.
std::string Screen(const PageLine& line) {
  std::string text;
  for (char c : line.View()) {
    if (!IsColourMarker(c)) text += c;
  }
  // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // goes. Without trailing blanks the erase starts at the end and removes nothing.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The search runs upward from the given slot and stops at 24 whatever that slot holds, so an
// answer of 24 does not prove that there is data.
TEST(FirstFilledSlot, FindsTheFirstSlotWithDataAndNeverPassesTwentyFour) {
  DayTable table = BlankTable();
  EXPECT_EQ(FirstFilledSlot(1, table), 24u);
  EXPECT_EQ(FirstFilledSlot(24, table), 24u);  // a marked slot 24 is the answer too
  table[6].Stamp = std::string_view(" 3-07 10:00");
  table[8].Stamp = kNoDataMark;
  table[11].Stamp = std::string_view(" 3-12 10:00");
  EXPECT_EQ(FirstFilledSlot(1, table), 7u);
  EXPECT_EQ(FirstFilledSlot(7, table), 7u);
  // Slot 9 holds the mark explicitly and is passed over like the slots left by the reset, so the
  // search from 8 goes on to 12.
  EXPECT_EQ(FirstFilledSlot(8, table), 12u);
  EXPECT_EQ(FirstFilledSlot(13, table), 24u);
  EXPECT_EQ(FirstFilledSlot(23, table), 24u);
  table[23].Stamp = std::string_view(" 3-24 10:00");
  EXPECT_EQ(FirstFilledSlot(24, table), 24u);
  EXPECT_EQ(FirstFilledSlot(13, table), 24u);
}

// The stamp goes into slot 1, where the search starts, so the caption is made from this stamp and
// no other.
std::string DateOf(std::string_view stamp) {
  DayTable table = BlankTable();
  table[0].Stamp = stamp;
  return std::string(DateCaption(table, 1).View());
}

// The suffix cannot follow the last digit alone: 11, 12 and 13 take "th", while 21, 22, 23 and 31
// go back to "st", "nd" and "rd". Days below 10 are stamped with a zero, which the caption drops.
TEST(DateCaption, EveryDayOfTheMonthWithItsSuffix) {
  const char* const days[31] = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",  "9th",  "10th", "11th",
                                "12th", "13th", "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st", "22nd",
                                "23rd", "24th", "25th", "26th", "27th", "28th", "29th", "30th", "31st"};
  for (int day = 1; day <= 31; ++day) {
    std::string stamp = " 1-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 12:00";
    EXPECT_EQ(DateOf(stamp), std::string(days[day - 1]) + " January") << stamp;
  }
}

TEST(DateCaption, MonthNamesAndUnknownMonths) {
  const char* const months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
  for (int month = 1; month <= 12; ++month) {
    std::string stamp = (month < 10 ? " " : "") + std::to_string(month) + "-23 08:00";
    EXPECT_EQ(DateOf(stamp), std::string("23rd ") + months[month - 1]) << stamp;
  }
  // A month may be padded with a zero or a blank. One outside 1 to 12, or one that does not
  // convert, makes the whole caption "Unknown", however good the day is.
  EXPECT_EQ(DateOf("01-05 08:00"), "5th January");
  EXPECT_EQ(DateOf(" 0-05 08:00"), "Unknown");
  EXPECT_EQ(DateOf("13-01 08:00"), "Unknown");
  EXPECT_EQ(DateOf("AB-01 08:00"), "Unknown");
  EXPECT_EQ(DateOf("1 -01 08:00"), "Unknown");  // a trailing blank is no number
  // Only a leading zero is dropped from the day. A leading blank stays, so this caption begins
  // with one.
  EXPECT_EQ(DateOf(" 9- 5"), " 5th September");
  EXPECT_EQ(DateOf(" 9-5"), "5September");  // day text "5": no suffix, so no blank
}

TEST(DateCaption, MarkedSlotsAreSkippedAndGiveUnknown) {
  DayTable table = BlankTable();
  EXPECT_EQ(DateCaption(table, 1).View(), "Unknown");
  EXPECT_EQ(DateCaption(table, 24).View(), "Unknown");
  table[23].Stamp = std::string_view("12-31 23:59");
  // The search from slot 1 finds no data on its way and ends at 24, which now holds a stamp.
  // Before that line was set, the same search ended on a mark and gave "Unknown".
  EXPECT_EQ(DateCaption(table, 1).View(), "31st December");  // every slot 1 to 23 holds a mark
  table[1].Stamp = kNoDataMark;
  table[2].Stamp = std::string_view("12-09 01:00");
  EXPECT_EQ(DateCaption(table, 1).View(), "9th December");
  // Starting at 24 bypasses the older stamp in slot 3.
  EXPECT_EQ(DateCaption(table, 24).View(), "31st December");
}

TEST(TimeCaption, PadsTheHourAndFallsBackToMidnight) {
  struct Case {
    std::string Stamp;
    std::string Caption;
  };
  // The time is what follows the sixth character of the stamp. A blank in front of the hour
  // becomes a zero, and a time that is missing or all blank becomes "00:00". A cut-off time such
  // as "1" is neither padded nor replaced.
  const Case cases[] = {{" 1-28  9:05", "09:05"}, {" 1-28 13:45", "13:45"}, {" 1-28  0:07", "00:07"},
                        {" 1-28      ", "00:00"}, {" 1-28", "00:00"},       {" 1-28 1", "1"},
                        {"   !!      ", "00:00"}};
  for (const Case& c : cases) {
    DayTable table = BlankTable();
    table[23].Stamp = c.Stamp;
    EXPECT_EQ(TimeCaption(table, 24).View(), c.Caption) << "'" << c.Stamp << "'";
  }
}

// "From" is searched for from slot 1 and found in slot 4; "To" and "At" both come from slot 24, so
// they describe the same stamp.
TEST(Captions, FromTheOldestFilledSlotAndTheNewest) {
  DayTable table = BlankTable();
  table[3].Stamp = std::string_view(" 1-05 22:10");
  table[23].Stamp = std::string_view(" 1-28  9:05");
  Captions captions;
  MakeCaptions(table, captions);
  EXPECT_EQ(captions.From.View(), "5th January");
  EXPECT_EQ(captions.To.View(), "28th January");
  EXPECT_EQ(captions.At.View(), "09:05");
}

// The prefix is inserted in front of a title that is already there, so the title is written first.
// The 17 characters checked below end in two markers 1 in a row: one closes the prefix, the other
// opens the title.
TEST(WriteTitleLine, WithNodePrefixOnScreenAndInMarkers) {
  BulletinPage page = ClearedPage();
  Captions captions;
  captions.From = std::string_view("5th January");
  captions.To = std::string_view("28th January");
  captions.At = std::string_view("09:05");
  WriteTitleLine(page, "Calls per hour", captions);
  // Literals split after a \x escape keep their pieces on one line.
  // clang-format off
  EXPECT_EQ(page[0].View(),
            "\x01" "Calls per hour from \x02" "5th January\x01 to \x02" "28th January\x01 at \x02" "09:05\x01." +
                kBlankLine);
  // clang-format on
  WriteNodePrefix(page, "MAIN");
  EXPECT_EQ(Screen(page[0]), "Node: MAIN, Calls per hour from 5th January to 28th January at 09:05.");
  // clang-format off
  EXPECT_EQ(page[0].View().substr(0, 17), "\x01Node: \x02MAIN\x01, \x01" "C");
  // clang-format on
  EXPECT_EQ(page[1].View(), kBlankLine);
}

TEST(WriteNodePrefix, EmptyLabelWritesNothing) {
  BulletinPage page = ClearedPage();
  Captions captions;
  captions.From = std::string_view("Unknown");
  captions.To = std::string_view("Unknown");
  captions.At = std::string_view("00:00");
  WriteTitleLine(page, "Speed statistics", captions);
  // A copy of the text, so that the comparison does not depend on what the next call does to the
  // page.
  const std::string before(page[0].View());
  WriteNodePrefix(page, "");
  EXPECT_EQ(page[0].View(), before);
  EXPECT_EQ(page[0].View().substr(0, 7), "\x01Speed ");
  EXPECT_EQ(Screen(page[0]), "Speed statistics from Unknown to Unknown at 00:00.");
}

TEST(WriteColumnHeadings, HeadingInValuesUnderlineInLabels) {
  BulletinPage page = ClearedPage();
  WriteColumnHeadings(page, "Speed  Connects", "=====  ========");
  EXPECT_EQ(page[2].View(), "\x02Speed  Connects" + kBlankLine);
  EXPECT_EQ(page[3].View(), "\x01=====  ========" + kBlankLine);
  EXPECT_EQ(page[1].View(), kBlankLine);
  EXPECT_EQ(page[4].View(), kBlankLine);
}

TEST(WriteAxisLabel, OneCharacterPerLineFromLineThree) {
  BulletinPage page = ClearedPage();
  WriteAxisLabel(page, "Num Calls");
  const std::string label = "Num Calls";
  for (std::size_t i = 0; i < label.size(); ++i) {
    // The extra parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(page[i + 2].View(), (std::string{'\x02', label[i], '\x05'} + kBlankLine)) << "line " << i + 3;
  }
  EXPECT_EQ(page[5].View().substr(0, 3), "\x02 \x05");
  EXPECT_EQ(page[1].View(), kBlankLine);
  EXPECT_EQ(page[11].View(), kBlankLine);

  BulletinPage untouched = ClearedPage();
  WriteAxisLabel(untouched, "");
  for (const PageLine& line : untouched) EXPECT_EQ(line.View(), kBlankLine);
}

TEST(WriteAverageLine, CaptionAtColumnThreeAverageAtScreenColumn44) {
  BulletinPage page = ClearedPage();
  WriteAverageLine(page, "Time Of Day", "Calls per hour", 13, 124, 3);
  // clang-format off
  EXPECT_EQ(page[12].View(), "  \x02Time Of Day\x05" + std::string(30, ' ') +
                                 "\x01" "Average of \x02" "41.3\x01 Calls per hour" + std::string(43, ' '));
  // clang-format on
  EXPECT_EQ(Screen(page[12]).find("Average"), 43u);
  EXPECT_EQ(page[11].View(), kBlankLine);
  EXPECT_EQ(page[13].View(), kBlankLine);
}

TEST(WriteAverageLine, AverageRoundedHalfAwayFromZeroAtOneDecimal) {
  struct Case {
    std::int32_t Total;
    std::int32_t Count;
    std::string Shown;
  };
  // The ties tell the rounding apart: 1/4 is 0.25 and must give 0.3, where rounding to even gives
  // 0.2, and 3/20 is 0.15, which a double holds slightly too low. 399/40 is 9.975 and carries into
  // a new digit. A count of 0 gives 0.0 instead of a division by zero.
  const Case cases[] = {{124, 3, "41.3"}, {1, 4, "0.3"},     {3, 20, "0.2"},          {7, 1, "7.0"},
                        {0, 0, "0.0"},    {2, 3, "0.7"},     {1, 3, "0.3"},           {5, 2, "2.5"},
                        {1, 8, "0.1"},    {1, 40, "0.0"},    {3, 40, "0.1"},          {1, 80, "0.0"},
                        {81, 40, "2.0"},  {399, 40, "10.0"}, {786408, 24, "32767.0"}, {1572816, 1, "1572816.0"}};
  for (const Case& c : cases) {
    BulletinPage page = ClearedPage();
    WriteAverageLine(page, "Date", "Calls per day", 13, c.Total, c.Count);
    // The shorter caption gets more blanks, 4 + 37 against 11 + 30 above, so the average keeps its
    // column.
    EXPECT_EQ(Screen(page[12]), "  Date" + std::string(37, ' ') + "Average of " + c.Shown + " Calls per day")
        << c.Total << " / " << c.Count;
  }
}

TEST(FormatNumber, BareDigits) {
  EXPECT_EQ(FormatNumber(0), "0");
  EXPECT_EQ(FormatNumber(7), "7");
  EXPECT_EQ(FormatNumber(123), "123");
  // No separator between the thousands and no padding.
  EXPECT_EQ(FormatNumber(786408), "786408");
  EXPECT_EQ(FormatNumber(-4), "-4");
}

}  // namespace
}  // namespace qz
