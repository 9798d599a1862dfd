// The dates of kept days, worked out from the run's date and the order of
// the days, for the runs a board meets: the turn of the year, a clock a few
// days off, days without lines, a last line of an earlier day.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stats/day_dates.h"
#include "stats/day_record.h"

namespace qz {
namespace {

constexpr const char* kNoData = "   ??      ";
constexpr const char* kBlank = "   !!      ";

struct DatingCase {
  const char* name;
  std::vector<const char*> stamps;  // oldest first
  CalendarDate today;
  std::vector<const char*> dates;  // "" for no date
};

class DatedDays : public ::testing::TestWithParam<DatingCase> {};

TEST_P(DatedDays, FollowTheStampsFromTheRunsDate) {
  std::vector<DayRecord> days(GetParam().stamps.size());
  for (std::size_t i = 0; i < days.size(); ++i) ClearDayRecord(days[i], GetParam().stamps[i]);
  const std::vector<std::optional<CalendarDate>> dates = DateDays(days, GetParam().today);
  ASSERT_EQ(dates.size(), GetParam().dates.size());
  for (std::size_t i = 0; i < dates.size(); ++i) {
    EXPECT_EQ(dates[i] ? IsoDateText(*dates[i]) : "", GetParam().dates[i]) << "day " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DatedDays,
    ::testing::Values(
        DatingCase{"Consecutive",
                   {"12-24 10:00", "12-25 09:00", "12-26 08:00"},
                   {2026, 12, 26},
                   {"2026-12-24", "2026-12-25", "2026-12-26"}},
        DatingCase{"AcrossNewYear",
                   {"12-30 10:00", "12-31 23:00", " 1-01 00:10", " 1-02 09:00"},
                   {2027, 1, 2},
                   {"2026-12-30", "2026-12-31", "2027-01-01", "2027-01-02"}},
        // The clock a day behind the host's stamps, and a run weeks after the
        // last call, which fell in the year before.
        DatingCase{"ClockBehind", {"12-26 10:00", "12-27 00:30"}, {2026, 12, 26}, {"2026-12-26", "2026-12-27"}},
        DatingCase{"RunLongAfter", {"12-19 10:00", "12-20 10:00"}, {2027, 1, 5}, {"2026-12-19", "2026-12-20"}},
        // Days that passed without a line sit between two stamps of a short gap.
        DatingCase{"DaysWithoutLines",
                   {" 3-01 10:00", kNoData, kNoData, " 3-04 10:00"},
                   {2026, 3, 4},
                   {"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04"}},
        // A gap of more than five days is one step of the table, dated by its stamps.
        DatingCase{"LongGap", {" 1-10 10:00", " 3-15 10:00"}, {2026, 3, 20}, {"2026-01-10", "2026-03-15"}},
        DatingCase{"NeverFilledSlots", {kBlank, kBlank, " 5-01 10:00"}, {2026, 5, 1}, {"", "", "2026-05-01"}},
        // A day whose last line was of the day before, or had no date.
        DatingCase{"LastLineEarlier",
                   {" 6-10 10:00", " 6-09 23:00", " 6-12 10:00"},
                   {2026, 6, 12},
                   {"2026-06-10", "2026-06-11", "2026-06-12"}},
        DatingCase{"LastLineUndated",
                   {" 6-10 10:00", "garbage", " 6-12 10:00"},
                   {2026, 6, 12},
                   {"2026-06-10", "2026-06-11", "2026-06-12"}},
        DatingCase{"UndatedBeforeTheFirstDate", {kNoData, " 7-02 10:00"}, {2026, 7, 2}, {"2026-07-01", "2026-07-02"}},
        DatingCase{"NothingDated", {kBlank, kNoData, kNoData}, {2026, 7, 2}, {"", "", ""}},
        // The day counts 29 February as 1 March, and so does its date.
        DatingCase{"LeapDay",
                   {" 2-28 10:00", " 2-29 10:00", " 3-02 10:00"},
                   {2028, 3, 2},
                   {"2028-02-28", "2028-03-01", "2028-03-02"}},
        // Two turns of the year among the days (a log read over two years).
        DatingCase{"TwoYearTurns",
                   {" 6-01 10:00", "12-31 10:00", " 6-01 10:00", "12-31 10:00", " 1-01 10:00"},
                   {2027, 1, 1},
                   {"2025-06-01", "2025-12-31", "2026-06-01", "2026-12-31", "2027-01-01"}}),
    [](const ::testing::TestParamInfo<DatingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qz
