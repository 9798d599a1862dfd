// Calendar dates: the serial day count against a plain walk through the
// months, and the one text form dates are written and read in.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "stats/calendar_date.h"

namespace qz {
namespace {

TEST(DaySerial, KnownDaysAroundTheEpochAndTheLeapDays) {
  EXPECT_EQ(DaySerial({1970, 1, 1}), 0);
  EXPECT_EQ(DaySerial({1969, 12, 31}), -1);
  EXPECT_EQ(DaySerial({2000, 2, 29}), 10957 + 31 + 28);  // 2000-01-01 is day 10957
  EXPECT_EQ(DaySerial({2000, 3, 1}), 10957 + 31 + 29);
  // From 1970 to 2026 are 56 years; December 26 is day 360 of a common year, so it lies 359 days
  // after January 1.
  EXPECT_EQ(DaySerial({2026, 12, 26}), 56 * 365 + 14 + 359);  // 14 leap days, 1972 to 2024
}

// Stepping one day at a time by the month lengths, from 1899 to 2101, meets
// every serial in turn and every serial gives back its date.
TEST(DaySerial, AgreesWithAWalkThroughTheMonths) {
  CalendarDate date{1899, 1, 1};
  // The start serial comes from DaySerial itself, so the walk checks the steps between days; the
  // fixed points are in the test above.
  std::int64_t serial = DaySerial(date);
  while (date.Year < 2101) {
    ASSERT_EQ(DaySerial(date), serial) << IsoDateText(date);
    ASSERT_EQ(DateOfSerial(serial), date) << serial;
    ++serial;
    // MonthLength is asked while date still holds the old month: after 2000-02-29 the day becomes
    // 30, above 29, and turns to March 1. The years 1900 and 2100, which have no such day, lie in
    // the walk too.
    if (++date.Day > MonthLength(date.Year, date.Month)) {
      date.Day = 1;
      if (++date.Month > 12) {
        date.Month = 1;
        ++date.Year;
      }
    }
  }
}

TEST(LeapYear, FollowsTheGregorianRule) {
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2026));
  EXPECT_EQ(MonthLength(2024, 2), 29);
  EXPECT_EQ(MonthLength(2100, 2), 28);
}

struct IsoCase {
  const char* text;
  std::optional<CalendarDate> date;
};

class IsoDate : public ::testing::TestWithParam<IsoCase> {};

TEST_P(IsoDate, ReadsOnlyTheExactFormOfARealDate) {
  EXPECT_EQ(ParseIsoDate(GetParam().text), GetParam().date) << "\"" << GetParam().text << "\"";
  // A refused text has no date to write back.
  if (GetParam().date) {
    EXPECT_EQ(IsoDateText(*GetParam().date), GetParam().text);
  }
}

// The refused texts "+026-12-26" and "2026-12-2 " have the right length and dashes, so each digit
// place must hold a digit. Year 0 is refused though its month and day exist, while year 5 is read
// with its leading zeros.
INSTANTIATE_TEST_SUITE_P(Texts, IsoDate,
                         ::testing::Values(IsoCase{"2026-12-26", CalendarDate{2026, 12, 26}},
                                           IsoCase{"2024-02-29", CalendarDate{2024, 2, 29}},
                                           IsoCase{"0005-01-02", CalendarDate{5, 1, 2}},
                                           IsoCase{"2026-02-29", std::nullopt}, IsoCase{"2026-04-31", std::nullopt},
                                           IsoCase{"2026-13-01", std::nullopt}, IsoCase{"2026-00-10", std::nullopt},
                                           IsoCase{"2026-01-00", std::nullopt}, IsoCase{"0000-01-01", std::nullopt},
                                           IsoCase{"2026-1-01", std::nullopt}, IsoCase{"2026/12/26", std::nullopt},
                                           IsoCase{" 2026-12-26", std::nullopt}, IsoCase{"2026-12-26x", std::nullopt},
                                           IsoCase{"+026-12-26", std::nullopt}, IsoCase{"2026-12-2 ", std::nullopt},
                                           IsoCase{"", std::nullopt}));

TEST(LocalTime, GivesTheCalendarDateOfTheBrokenDownTime) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, but days of the month from 1, so 126 and 11
  // mean December 2026.
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 26;
  EXPECT_EQ(DateOfLocalTime(local), (CalendarDate{2026, 12, 26}));
}

}  // namespace
}  // namespace qz
