// Day numbers of stamps and log lines, and the distance between two days
// across the turn of the year.
#include <gtest/gtest.h>

#include <cstdint>

#include "stats/day_number.h"

namespace qz {
namespace {

// Julian day numbers of 1990, worked out by hand from the formula.
constexpr std::int32_t kJan1 = 2447893;
constexpr std::int32_t kMar2 = 2447953;
constexpr std::int32_t kMay1 = 2448013;
constexpr std::int32_t kJul1 = 2448074;
constexpr std::int32_t kDec1 = 2448227;
constexpr std::int32_t kDec31 = 2448257;

struct DayNumberCase {
  const char* text;
  std::int32_t expected;
};

class DayNumberOfText : public ::testing::TestWithParam<DayNumberCase> {};

TEST_P(DayNumberOfText, GivesTheJulianDayOf1990OrZero) {
  EXPECT_EQ(DayNumber(GetParam().text), GetParam().expected) << "text \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Stamps, DayNumberOfText,
                         ::testing::Values(
                             // The year's first and last day, as stamps and as whole log lines.
                             DayNumberCase{" 1-01 10:00", kJan1}, DayNumberCase{"01-01", kJan1},
                             DayNumberCase{" 1-01 10:00 ANSWER 2400", kJan1}, DayNumberCase{"12-31 23:59", kDec31},
                             // No month lengths: February 30 is March 2, April 31 is May 1.
                             DayNumberCase{" 2-30 10:00", kMar2}, DayNumberCase{" 3-02 10:00", kMar2},
                             DayNumberCase{" 4-31", kMay1}, DayNumberCase{" 5-01", kMay1},
                             // Blank-padded and zero-padded months are the same month; a blank-
                             // padded day and a sign are read as the number conversion reads them.
                             DayNumberCase{" 7-01", kJul1}, DayNumberCase{"07-01", kJul1},
                             DayNumberCase{" 7- 1", kJul1}, DayNumberCase{"+7-01", kJul1},
                             DayNumberCase{"$C-01", kDec1},
                             // The marks and the empty text hold no date.
                             DayNumberCase{"   !!      ", 0}, DayNumberCase{"   ??      ", 0}, DayNumberCase{"", 0},
                             DayNumberCase{"UNSET", 0},
                             // Month or day out of range, or not a number.
                             DayNumberCase{"13-01 10:00", 0}, DayNumberCase{"00-05 10:00", 0},
                             DayNumberCase{" 1-00 10:00", 0}, DayNumberCase{" 1-32 10:00", 0},
                             DayNumberCase{"-1-05 10:00", 0}, DayNumberCase{"1 -05 10:00", 0},
                             DayNumberCase{" 1-0x 10:00", 0},
                             // The first "-" is the one that counts, wherever it is.
                             DayNumberCase{"1-05 10:00", 0},           // at column 2: no month before it
                             DayNumberCase{"-01-05", 0},               // at column 1
                             DayNumberCase{"xx 3-04 9", kMar2 + 2},    // at column 5: month " 3", day "04"
                             DayNumberCase{"10:00 12-05", kDec1 + 4},  // at column 9: month "12", day "05"
                             DayNumberCase{"Log 12-01 x", kDec1},      // at column 7
                             DayNumberCase{"ab 1-2345", kJan1 + 22},   // at column 5: day "23" from the wrong digits
                             DayNumberCase{"x12-3456789", 0},          // at column 4: day "34"
                             DayNumberCase{" 1-05-07", kJan1 + 4},     // a second "-" plays no part
                             DayNumberCase{"Log closed 12-31", 0},     // the "-" lies past the first 11 characters
                             DayNumberCase{"ABCDEFGH12-05", 0}));      // "-" at column 11: the day lies beyond the 11

TEST(DaysBetween, CountsForwardAndTakesAFallOfMoreThanHalfAYearAsTheNextYear) {
  EXPECT_EQ(DaysBetween(kJan1, kJan1 + 3), 3);
  EXPECT_EQ(DaysBetween(kJan1 + 3, kJan1), -3);
  EXPECT_EQ(DaysBetween(kDec31, kJan1), 1);          // New Year: the day number falls by 364
  EXPECT_EQ(DaysBetween(kDec31 - 2, kJan1 + 1), 4);  // December 29 to January 2
  EXPECT_EQ(DaysBetween(kJan1, kDec31), 364);
  EXPECT_EQ(DaysBetween(kDec31, kDec31 - 182), -182);  // half a year back is still back
  EXPECT_EQ(DaysBetween(kDec31, kDec31 - 183), 182);   // more than that is the next year
  EXPECT_EQ(DaysBetween(kDec31, kJul1), 182);          // July 1 after December 31
  EXPECT_EQ(DaysBetween(kDec31, kJul1 + 1), -182);     // July 2 is still taken as back
}

TEST(DaysBetween, NeverTurnsTheYearWhenEitherDayIsNoDate) {
  EXPECT_EQ(DaysBetween(0, kJan1), kJan1);
  EXPECT_EQ(DaysBetween(kDec31, 0), -kDec31);
  EXPECT_EQ(DaysBetween(0, 0), 0);
}

}  // namespace
}  // namespace qz
