// Reading the log: the first dated line, the start stamp and the start line
// (also across the turn of the year), the midnight hour, and ReadLogLine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "log/log_test_support.h"
#include "log/start_search.h"
#include "stats/day_number.h"

namespace qz::logtest {
namespace {

constexpr std::int32_t kJan1 = 2447893;
constexpr std::int32_t kJan5 = kJan1 + 4;
constexpr std::int32_t kJun10 = 2448053;
constexpr std::int32_t kDec31 = 2448257;

using Lines = std::vector<std::string>;

// ---- SkipToFirstDatedLine ------------------------------------------------

class SkipToFirstDatedLineTest : public LogTest {};

TEST_F(SkipToFirstDatedLineTest, StopsAtTheFirstLineWhoseFirstDashIsItsThirdCharacter) {
  OpenLog({"Log opened", "1-05 10:00 single-digit month", "-- 1-05 10:00", "A-- log rotated --",
           "13-45 no date but dated", " 1-05 10:00 first", " 1-05 10:01 next"});
  SkipToFirstDatedLine(log_);
  EXPECT_EQ(Buffer(), "13-45 no date but dated");
  EXPECT_EQ(NextLine(), " 1-05 10:00 first");
}

TEST_F(SkipToFirstDatedLineTest, LeavesTheHourOf24AsItStands) {
  OpenLog({"Log opened", " 1-05 24:10 ANSWER 2400", " 1-05 24:11 x"});
  SkipToFirstDatedLine(log_);
  EXPECT_EQ(Buffer(), " 1-05 24:10 ANSWER 2400");
}

TEST_F(SkipToFirstDatedLineTest, WithoutADatedLineHoldsTheLastLineAndTheLogHasEnded) {
  OpenLog({"Log opened", "nothing", "Log closed"});
  SkipToFirstDatedLine(log_);
  EXPECT_EQ(Buffer(), "Log closed");
  EXPECT_TRUE(AtEnd());
}

TEST_F(SkipToFirstDatedLineTest, AnEmptyLogGivesAnEmptyLine) {
  OpenLogBytes("");
  SkipToFirstDatedLine(log_);
  EXPECT_EQ(Buffer(), "");
  EXPECT_TRUE(AtEnd());
}

// ---- ClampStartStamp -----------------------------------------------------

struct ClampCase {
  const char* start;
  bool given;
  const char* line;
  const char* expected_start;
};

class ClampStartStampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampStartStampTest, MovesAGivenDateUpToTheFirstDatedLine) {
  StampText start(GetParam().start);
  std::int32_t start_day = DayNumber(GetParam().start);
  ClampStartStamp(GetParam().line, start, start_day, GetParam().given);
  EXPECT_EQ(start.View(), GetParam().expected_start);
  EXPECT_EQ(start_day, DayNumber(GetParam().expected_start));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ClampStartStampTest,
    ::testing::Values(ClampCase{" 1-05", true, " 1-07 10:00 ANSWER 2400", " 1-07 10:00"},  // date before the log
                      ClampCase{" 1-05", true, " 1-05 10:00 ANSWER 2400",
                                " 1-05 10:00"},                                       // same day: a prefix is lower
                      ClampCase{" 1-05", true, " 1-03 10:00 ANSWER 2400", " 1-05"},   // date after the first line
                      ClampCase{" 1-05", false, " 1-07 10:00 ANSWER 2400", " 1-05"},  // no date given
                      ClampCase{" 1-05", true, " 1-07", " 1-07"},                     // a short line, all of it
                      ClampCase{" 1-05", true, "", " 1-05"},                          // an empty log
                      ClampCase{"   !!      ", false, " 1-07 10:00", "   !!      "}));

// ---- NormaliseMidnight ---------------------------------------------------

TEST(NormaliseMidnight, RewritesOnlyAn24AtColumnsSevenAndEight) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" 1-05 24:10 ANSWER 2400", " 1-05  0:10 ANSWER 2400"},
      {" 1-05 24", " 1-05  0"},
      {"abcdef24xyz", "abcdef 0xyz"},  // the columns alone decide
      {" 1-05 2", " 1-05 2"},
      {" 1-05 23:10", " 1-05 23:10"},
      {" 1-05 10:24", " 1-05 10:24"},
      {"24-05 10:00", "24-05 10:00"},
      {"", ""}};
  for (const auto& [line, expected] : cases) {
    LineHolder text;
    text.Refer(line);
    NormaliseMidnight(text);
    EXPECT_EQ(text.View(), expected) << "line \"" << line << "\"";
  }
}

// ---- SkipToStartStamp ----------------------------------------------------

class SkipToStartStampTest : public LogTest {};

TEST_F(SkipToStartStampTest, StopsAtTheFirstLineOfTheStartMinute) {
  OpenLog({" 1-04  9:00 a", " 1-04 23:00 b", " 1-05 10:00 c", " 1-05 10:00 d", " 1-05 11:00 e"});
  SkipToFirstDatedLine(log_);
  SkipToStartStamp(log_, StampText(" 1-05 10:00"));
  EXPECT_EQ(Buffer(), " 1-05 10:00 c");
  EXPECT_EQ(NextLine(), " 1-05 10:00 d");
}

TEST_F(SkipToStartStampTest, ComparesTheLinesItReadsAfterRewritingMidnight) {
  // " 1-05 24:10" is " 1-05  0:10" once rewritten, lower than " 1-05  1:00".
  OpenLog({" 1-04 23:00 a", " 1-05 24:10 b", " 1-05  1:00 c"});
  SkipToFirstDatedLine(log_);
  SkipToStartStamp(log_, StampText(" 1-05  1:00"));
  EXPECT_EQ(Buffer(), " 1-05  1:00 c");
}

TEST_F(SkipToStartStampTest, ReadsNothingWhenTheFirstDatedLineHasReachedTheStart) {
  OpenLog({" 1-05 24:10 a", " 1-05 24:20 b"});
  SkipToFirstDatedLine(log_);
  SkipToStartStamp(log_, StampText(" 1-05  0:00"));
  EXPECT_EQ(Buffer(), " 1-05 24:10 a");
  EXPECT_EQ(NextLine(), " 1-05 24:20 b");

  OpenLog({" 1-05 10:00 a", " 1-05 10:01 b"});
  SkipToFirstDatedLine(log_);
  SkipToStartStamp(log_, StampText(kBlankSlotMark));  // after a reset: the whole log
  EXPECT_EQ(Buffer(), " 1-05 10:00 a");
}

TEST_F(SkipToStartStampTest, WhenNoLineReachesTheStartTheLogEndsOnItsLastLine) {
  OpenLog({" 1-05 10:00 a", " 1-06 24:10 b"});
  SkipToFirstDatedLine(log_);
  SkipToStartStamp(log_, StampText(" 2-01"));
  EXPECT_EQ(Buffer(), " 1-06  0:10 b");
  EXPECT_TRUE(AtEnd());

  // A start in December skips a log of January lines whole.
  OpenLog({" 1-01 10:00 a", " 1-02 10:00 b"});
  SkipToFirstDatedLine(log_);
  SkipToStartStamp(log_, StampText("12-31 10:00"));
  EXPECT_EQ(Buffer(), " 1-02 10:00 b");
  EXPECT_TRUE(AtEnd());
}

TEST_F(SkipToStartStampTest, PassesOverEveryLineThatIsNotDatedWithAValidDate) {
  // Each sorts above the start stamp, or on it, but none moves the kept stamp.
  OpenLog({" 1-04 10:00 a", "Log closed", "=== new modem", "ATZ", "13-45 dated, no date", " 1-05 10:00",
           "x1-05 10:00 first dash at column 3 but undated", " 1-05 10:00 b", " 1-05 10:01 c"});
  SkipToFirstDatedLine(log_);
  SkipToStartStamp(log_, StampText(" 1-05 10:00"));
  EXPECT_EQ(Buffer(), " 1-05 10:00");  // a dated line shorter than a stamp
  EXPECT_EQ(NextLine(), "x1-05 10:00 first dash at column 3 but undated");

  OpenLog({" 1-04 10:00 a", "=== new modem", "13-45 dated, no date", " 1-06 10:00 b"});
  SkipToFirstDatedLine(log_);
  SkipToStartStamp(log_, StampText(" 1-05 10:00"));
  EXPECT_EQ(Buffer(), " 1-06 10:00 b");

  // A first run: a first dated line without a valid date is no start either.
  OpenLog({"Log opened", "13-45 dated, no date", " 1-05 10:00 a"});
  SkipToFirstDatedLine(log_);
  SkipToStartStamp(log_, StampText(kBlankSlotMark));
  EXPECT_EQ(Buffer(), " 1-05 10:00 a");

  OpenLog({" 1-04 10:00 a", "Log closed"});
  SkipToFirstDatedLine(log_);
  SkipToStartStamp(log_, StampText(" 1-05 10:00"));
  EXPECT_EQ(Buffer(), "Log closed");  // none reaches it: the log has ended on its last line
  EXPECT_TRUE(AtEnd());
}

// ---- FindStartLine -------------------------------------------------------

struct StartLineCase {
  const char* name;
  Lines log;
  const char* start;
  std::int32_t start_day;
  const char* expected_line;  // the line left in LineBuffer
  const char* expected_next;  // the line read after it; nullptr: the log has ended
};

class FindStartLineTest : public LogTest, public ::testing::WithParamInterface<StartLineCase> {};

TEST_P(FindStartLineTest, ChoosesTheStartLineAndGoesOnFromTheLineAfterIt) {
  const StartLineCase& c = GetParam();
  OpenLog(c.log);
  SkipToFirstDatedLine(log_);
  FindStartLine(log_, StampText(c.start), c.start_day);
  EXPECT_EQ(Buffer(), c.expected_line);
  if (c.expected_next == nullptr) {
    EXPECT_TRUE(AtEnd());
  } else {
    EXPECT_FALSE(AtEnd());
    EXPECT_EQ(NextLine(), c.expected_next);
  }
}

const Lines kOneYear = {"Log opened",    " 1-04  9:00 a", " 1-04 24:10 b",
                        " 1-05 10:00 c", " 1-05 10:00 d", " 1-06  8:00 e"};
const Lines kYearTurn = {"12-30 10:00 A", "12-31 10:00 B", " 1-01 10:00 C", " 1-02 10:00 D"};
const Lines kBothYears = {"12-30 10:00 A", " 1-01 10:00 B", " 1-05 10:00 C", " 1-06 10:00 D"};

INSTANTIATE_TEST_SUITE_P(
    Logs, FindStartLineTest,
    ::testing::Values(
        // (a) without a year turn: exactly the line SkipToStartStamp leaves.
        StartLineCase{"SameYearFirstLineIncluded", kOneYear, " 1-04  9:00", kJan1 + 3, " 1-04  9:00 a",
                      " 1-04 24:10 b"},
        StartLineCase{"SameYearStartMinute", kOneYear, " 1-05 10:00", kJan5, " 1-05 10:00 c", " 1-05 10:00 d"},
        StartLineCase{"SameYearMidnightRewritten", kOneYear, " 1-04 10:00", kJan1 + 3, " 1-05 10:00 c",
                      " 1-05 10:00 d"},
        StartLineCase{"SameYearLastLine", kOneYear, " 1-06  8:00", kJan5 + 1, " 1-06  8:00 e", nullptr},
        // (a) in the last part that holds such a line.
        StartLineCase{"DecemberStampBeforeTheTurn", kYearTurn, "12-31 10:00", kDec31, "12-31 10:00 B", " 1-01 10:00 C"},
        StartLineCase{"JanuaryStampAfterTheTurn", kBothYears, " 1-05 10:00", kJan5, " 1-05 10:00 C", " 1-06 10:00 D"},
        StartLineCase{"JanuaryStampOnTheFirstLineOfTheNewYear", kBothYears, " 1-01 10:00", kJan1, " 1-01 10:00 B",
                      " 1-05 10:00 C"},
        StartLineCase{"LastPartThatHoldsOne",
                      {"12-30 10:00 A", " 1-02 10:00 B", " 8-01 10:00 C", " 8-02 10:00 D", " 1-05 10:00 E"},
                      " 7-01 10:00",
                      kJan1 + 181,
                      " 8-01 10:00 C",
                      " 8-02 10:00 D"},
        // (b) no line reaches the start: the last part's first dated line, 1 to 182 days on.
        StartLineCase{"NewLogOfTheNewYear",
                      {"Log opened", " 1-01  0:10 B", " 1-01  5:00 C"},
                      "12-31 23:30",
                      kDec31,
                      " 1-01  0:10 B",
                      " 1-01  5:00 C"},
        StartLineCase{"OldYearTailThenNewYear",
                      {"12-31 20:00 A", "12-31 21:00 A2", " 1-01  0:10 B", " 1-01  5:00 C"},
                      "12-31 23:30",
                      kDec31,
                      " 1-01  0:10 B",
                      " 1-01  5:00 C"},
        StartLineCase{
            "HalfAYearOn", {" 7-01 10:00 A", " 7-01 11:00 B"}, "12-31 23:00", kDec31, " 7-01 10:00 A", " 7-01 11:00 B"},
        // (c) otherwise the log has ended on its last line.
        StartLineCase{
            "MoreThanHalfAYearOn", {" 7-02 10:00 A", " 7-02 24:30 B"}, "12-31 23:00", kDec31, " 7-02  0:30 B", nullptr},
        StartLineCase{"OlderLogOfTheSameYear",
                      {" 6-01 10:00 A", " 6-05 10:00 B"},
                      " 6-10 10:00",
                      kJun10,
                      " 6-05 10:00 B",
                      nullptr},
        StartLineCase{
            "OldYearOnly", {"12-30 10:00 A", "12-31 20:00 B"}, "12-31 23:30", kDec31, "12-31 20:00 B", nullptr},
        StartLineCase{"OnTheStartDayItself",
                      {" 1-05  9:00 A", " 1-05  9:30 B"},
                      " 1-05 10:00",
                      kJan5,
                      " 1-05  9:30 B",
                      nullptr},  // 0 days on is not 1 to 182
        // Only a dated line with a valid date can be the start line.
        StartLineCase{
            "UndatedLinesBeforeTheStamp",
            {" 1-04  9:00 a", "=== new modem", "ATZ", "13-45 dated, no date", " 1-05 10:00 b", " 1-05 11:00 c"},
            " 1-05 10:00",
            kJan5,
            " 1-05 10:00 b",
            " 1-05 11:00 c"},
        StartLineCase{"UndatedLinesOnlyAfterTheLastDatedLine",
                      {" 1-04  9:00 a", " 1-04  9:30 b", "QZ restarted"},
                      " 1-05 10:00",
                      kJan5,
                      "QZ restarted",
                      nullptr},
        StartLineCase{
            "UndatedLineBeforeANewYear",
            {"12-30 10:00 A", "=== new modem", "xx 1-01 undated with a day", " 1-01  0:10 B", " 1-01  5:00 C"},
            "12-31 23:30",
            kDec31,
            " 1-01  0:10 B",
            " 1-01  5:00 C"},
        StartLineCase{"HeaderLikeADatedLine",
                      {"A-- log rotated --", " 1-05  9:00 a", "A-- log rotated --", " 1-05 10:00 b", " 1-05 11:00 c"},
                      " 1-05 10:00",
                      kJan5,
                      " 1-05 10:00 b",
                      " 1-05 11:00 c"},
        // A fall of less than half a year is no turn of the year: one part,
        // in which a stray later line sorts above the stamp and is reached.
        StartLineCase{"StrayLaterLine",
                      {" 1-05  9:00 a", " 3-01 10:00 stray", " 1-05  9:30 b", " 1-05 10:00 c"},
                      " 1-05 10:00",
                      kJan5,
                      " 3-01 10:00 stray",
                      " 1-05  9:30 b"},
        // Exactly half a year (July 2 to January 1) is no turn either; a day
        // more (July 3) is, and the second part holds the start.
        StartLineCase{"FallOfExactlyHalfAYear",
                      {" 7-02 10:00 A", " 1-01 10:00 B", " 1-01 11:00 C"},
                      " 1-01 10:30",
                      kJan1,
                      " 7-02 10:00 A",
                      " 1-01 10:00 B"},
        StartLineCase{"FallOfADayMoreThanHalfAYear",
                      {" 7-03 10:00 A", " 1-01 10:00 B", " 1-01 11:00 C"},
                      " 1-01 10:30",
                      kJan1,
                      " 1-01 11:00 C",
                      nullptr},
        StartLineCase{"ThirtyFirstBeforeAFirst",
                      {" 5-31 10:00 a", " 5-01 10:00 b", " 5-02 10:00 c"},
                      " 5-01 12:00",
                      kJan1 + 120,
                      " 5-31 10:00 a",
                      " 5-01 10:00 b"},
        StartLineCase{"ThirtyFirstBeforeAFirstNothingReached",
                      {" 5-31 10:00 a", " 5-01 10:00 b", " 5-02 10:00 c"},
                      " 6-01 12:00",
                      kJan1 + 151,
                      " 5-02 10:00 c",
                      nullptr},
        StartLineCase{"NoDatedLine", {"Log opened", "Log closed"}, " 1-05 10:00", kJan5, "Log closed", nullptr},
        StartLineCase{"EmptyLog", {}, " 1-05 10:00", kJan5, "", nullptr}),
    [](const ::testing::TestParamInfo<StartLineCase>& info) { return std::string(info.param.name); });

class FindStartLineSeekTest : public LogTest {};

TEST_F(FindStartLineSeekTest, GoesBackToTheChosenLineInALongLog) {
  // Far more than one read buffer of the previous year, then the new year.
  Lines lines;
  for (int i = 0; i < 3000; ++i) lines.push_back("12-2" + std::to_string(i % 10) + " 10:00 " + std::string(40, 'd'));
  for (int i = 0; i < 3000; ++i) {
    lines.push_back(" 1-0" + std::to_string(1 + i / 1000) + " 10:00 line " + std::to_string(i) + std::string(100, 'x'));
  }
  lines.emplace_back(" 1-04 10:00 last");
  OpenLog(lines);
  SkipToFirstDatedLine(log_);
  FindStartLine(log_, StampText(" 1-02 10:00"), kJan1 + 1);
  // The chosen line is cut to 80 characters, and the rest of it is skipped.
  EXPECT_EQ(Buffer(), (" 1-02 10:00 line 1000" + std::string(100, 'x')).substr(0, 80));
  EXPECT_EQ(NextLine().substr(0, 21), " 1-02 10:00 line 1001");
}

TEST_F(FindStartLineSeekTest, AfterGoingBackTheLogStillEndsAtItsFirstCtrlZ) {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += "12-30 10:00 " + std::string(60, 'd') + "\r\n";
  for (int i = 0; i < 10; ++i)
    bytes += " 1-0" + std::to_string(1 + i / 5) + " 10:00 line " + std::to_string(i) + "\r\n";
  bytes += "\x1A 1-09 10:00 after the end\r\n 1-09 10:01 more\r\n";
  OpenLogBytes(bytes);
  SkipToFirstDatedLine(log_);
  FindStartLine(log_, StampText(" 1-02 10:00"), kJan1 + 1);
  EXPECT_EQ(Buffer(), " 1-02 10:00 line 5");
  std::vector<std::string> rest;
  while (!AtEnd()) rest.push_back(NextLine());
  EXPECT_EQ(rest, (Lines{" 1-02 10:00 line 6", " 1-02 10:00 line 7", " 1-02 10:00 line 8", " 1-02 10:00 line 9"}));
}

TEST_F(FindStartLineSeekTest, GoesBackToALineWhoseEndStraddlesTheReadBuffer) {
  // The chosen line's carriage return and line feed fall on either side of a
  // 64 KiB boundary, or near it, in turn.
  for (std::size_t shift = 0; shift < 4; ++shift) {
    std::string bytes;
    const std::string filler = "12-30 10:00 " + std::string(50, 'd') + "\r\n";
    while (bytes.size() + filler.size() < 65536 - 40) bytes += filler;
    std::string chosen = " 1-02 10:00 chosen ";
    chosen += std::string(65536 - bytes.size() - chosen.size() - 2 + shift, 'c');
    bytes += " 1-01 10:00 first of the year\r\n";
    chosen = chosen.substr(0, chosen.size() - 32);
    bytes += chosen + "\r\n";
    bytes += " 1-02 10:01 next\r\n 1-02 10:02 last\r\n";
    OpenLogBytes(bytes);
    SkipToFirstDatedLine(log_);
    FindStartLine(log_, StampText(" 1-02 10:00"), kJan1 + 1);
    EXPECT_EQ(Buffer(), chosen.substr(0, 80)) << "shift " << shift;
    EXPECT_EQ(NextLine(), " 1-02 10:01 next") << "shift " << shift;
    EXPECT_EQ(NextLine(), " 1-02 10:02 last") << "shift " << shift;
    EXPECT_TRUE(AtEnd());
  }
}

// ---- ReadLogLine ---------------------------------------------------------

class ReadLogLineTest : public LogTest {};

TEST_F(ReadLogLineTest, OnlyADatedLineMovesTheStampAndEveryLineMayMoveTheDay) {
  OpenLog({" 1-05 10:00 a", "Log closed", "", "   blank start", "13-01 10:00 dated without a date",
           "xx 1-06 9 undated with a day", " 1-06 24:05 midnight", " 1-07"});
  ClearDayRecord(days_.CurrentDay, " 1-05  9:00");
  days_.CurrentDay.CallsByHour[9] = 4;
  days_.CurrentDayNumber = kJan5;

  ReadLogLine(log_);
  EXPECT_EQ(days_.CurrentDay.Stamp.View(), " 1-05 10:00");
  for (int i = 0; i < 4; ++i) {  // undated, empty, blank-led, and a dated line that is no date
    ReadLogLine(log_);
    EXPECT_EQ(days_.CurrentDay.Stamp.View(), " 1-05 10:00") << "line \"" << Buffer() << "\"";
    EXPECT_EQ(days_.CurrentDayNumber, kJan5);
  }
  EXPECT_EQ(days_.CurrentDay.CallsByHour[9], 4);

  // The day number comes from the first "-" wherever it is, so this line
  // closes January 5, but it is no dated line and sets no stamp.
  ReadLogLine(log_);
  EXPECT_EQ(days_.CurrentDayNumber, kJan5 + 1);
  EXPECT_EQ(days_.Table[22].Stamp.View(), " 1-05 10:00");
  EXPECT_EQ(days_.Table[22].CallsByHour[9], 4);
  EXPECT_EQ(days_.CurrentDay.Stamp.View(), kNoDataMark);

  ReadLogLine(log_);  // rewritten before it is used
  EXPECT_EQ(Buffer(), " 1-06  0:05 midnight");
  EXPECT_EQ(days_.CurrentDay.Stamp.View(), " 1-06  0:05");
  EXPECT_EQ(days_.CurrentDayNumber, kJan5 + 1);

  ReadLogLine(log_);  // a dated line shorter than a stamp
  EXPECT_EQ(days_.CurrentDay.Stamp.View(), " 1-07");
  EXPECT_EQ(days_.CurrentDayNumber, kJan5 + 2);
  EXPECT_EQ(days_.Table[22].Stamp.View(), " 1-06  0:05");

  EXPECT_TRUE(AtEnd());
  ReadLogLine(log_);  // after the end: an empty line, nothing changes
  EXPECT_EQ(Buffer(), "");
  EXPECT_EQ(days_.CurrentDay.Stamp.View(), " 1-07");
  EXPECT_EQ(days_.CurrentDayNumber, kJan5 + 2);
}

TEST_F(ReadLogLineTest, ALineOfTheNextYearClosesDecember31) {
  OpenLog({"12-31 23:59 a", " 1-01  0:01 b"});
  days_.CurrentDayNumber = kDec31;
  ReadLogLine(log_);
  ReadLogLine(log_);
  EXPECT_EQ(days_.Table[22].Stamp.View(), "12-31 23:59");
  EXPECT_EQ(days_.CurrentDay.Stamp.View(), " 1-01  0:01");
  EXPECT_EQ(days_.CurrentDayNumber, kJan1);
}

}  // namespace
}  // namespace qz::logtest
