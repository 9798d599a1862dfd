// The history's periods and their sums: ISO weeks at the turn of the year,
// the labels of each period, the sums within a range, the busiest hour and
// the months of the page's chart; beside the end-to-end tests of
// tests/qzstats.
#include "report/history_periods.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/history_months.h"
#include "report/history_report.h"

namespace qz {
namespace {

struct WeekCase {
  CalendarDate Date;
  IsoWeek Week;
};

// Weeks from Monday, numbered in the year of their Thursday: a year whose
// 1 January is a Thursday (2026, 2009) or a leap year's Wednesday (2020)
// has 53 weeks, and a week across New Year belongs to the year that holds
// four or more of its days.
TEST(HistoryPeriods, IsoWeeksAtTheTurnOfTheYear) {
  const std::vector<WeekCase> cases = {
      {{2026, 12, 31}, {2026, 53}},  // Thursday
      {{2027, 1, 1}, {2026, 53}},    // Friday
      {{2027, 1, 3}, {2026, 53}},    // Sunday, the week's last day
      {{2027, 1, 4}, {2027, 1}},     // Monday
      {{2026, 12, 28}, {2026, 53}},  // the week's Monday
      {{2026, 1, 1}, {2026, 1}},     // a Thursday starts week 1
      {{2020, 12, 31}, {2020, 53}},  // Thursday of a leap year begun on a Wednesday
      {{2021, 1, 3}, {2020, 53}},   {{2021, 1, 4}, {2021, 1}},
      {{2019, 12, 30}, {2020, 1}},  // a Monday in December opens the next year's week 1
      {{2008, 12, 29}, {2009, 1}},  {{2009, 12, 31}, {2009, 53}},
      {{2010, 1, 3}, {2009, 53}},   {{2005, 1, 1}, {2004, 53}},  // Saturday
      {{2005, 12, 31}, {2005, 52}}, {{2007, 1, 1}, {2007, 1}},   // a Monday 1 January
      {{2007, 12, 31}, {2008, 1}},  {{2024, 2, 29}, {2024, 9}},  // Thursday: 31 + 28 days after 1 January, a Monday
      {{1, 1, 1}, {1, 1}},                                       // a Monday
  };
  for (const WeekCase& c : cases) {
    SCOPED_TRACE(IsoDateText(c.Date));
    EXPECT_EQ(IsoWeekOf(c.Date), c.Week);
  }
}

struct LabelCase {
  CalendarDate Date;
  std::string Day, Week, Month, Year;
};

TEST(HistoryPeriods, EachPeriodHasItsLabel) {
  const std::vector<LabelCase> cases = {
      {{2026, 12, 31}, "2026-12-31", "2026-W53", "2026-12", "2026"},
      {{2027, 1, 3}, "2027-01-03", "2026-W53", "2027-01", "2027"},
      {{2027, 1, 4}, "2027-01-04", "2027-W01", "2027-01", "2027"},
      {{2020, 12, 31}, "2020-12-31", "2020-W53", "2020-12", "2020"},
      {{2019, 12, 30}, "2019-12-30", "2020-W01", "2019-12", "2019"},
      {{2027, 3, 10}, "2027-03-10", "2027-W10", "2027-03", "2027"},
      {{999, 1, 7}, "0999-01-07", "0999-W02", "0999-01", "0999"},  // 1 January 999 a Tuesday
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.Day);
    EXPECT_EQ(PeriodLabel(c.Date, HistoryPeriod::kDay), c.Day);
    EXPECT_EQ(PeriodLabel(c.Date, HistoryPeriod::kWeek), c.Week);
    EXPECT_EQ(PeriodLabel(c.Date, HistoryPeriod::kMonth), c.Month);
    EXPECT_EQ(PeriodLabel(c.Date, HistoryPeriod::kYear), c.Year);
  }
}

HistoryDay Day(CalendarDate date, std::size_t hour, std::int16_t calls) {
  HistoryDay day;
  day.Date = date;
  day.CallsByHour[hour] = calls;
  day.ConnectsBySpeed[hour % kSpeedCount] = calls;
  day.Transfers[hour].Sent = calls;
  day.Transfers[27].Received = 1;
  return day;
}

// Three days in December 2026, one in March 2027 (a month between them held
// no day), a day a year later.
std::vector<HistoryDay> Days() {
  return {Day({2026, 12, 1}, 5, 2), Day({2026, 12, 28}, 7, 2), Day({2026, 12, 31}, 7, 1), Day({2027, 3, 1}, 0, 4),
          Day({2028, 3, 1}, 23, -3)};
}

TEST(HistoryPeriods, SumsGoByPeriodAndOnlyPeriodsWithADayAreGiven) {
  const std::vector<PeriodTotals> months = SumHistory(Days(), HistoryPeriod::kMonth, {});
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months[0].Label, "2026-12");
  EXPECT_EQ(months[0].First, (CalendarDate{2026, 12, 1}));
  EXPECT_EQ(months[0].Last, (CalendarDate{2026, 12, 31}));
  EXPECT_EQ(PeriodCalls(months[0]), 5);
  EXPECT_EQ(months[0].CallsByHour[5], 2);
  EXPECT_EQ(months[0].CallsByHour[7], 3);
  EXPECT_EQ(months[0].CallsBySpeed[7], 3);
  EXPECT_EQ(months[0].FilesSent[7], 3);
  EXPECT_EQ(months[0].FilesReceived[27], 3);
  EXPECT_EQ(months[1].Label, "2027-03");
  EXPECT_EQ(months[2].Label, "2028-03");
  EXPECT_EQ(PeriodCalls(months[2]), -3);

  // 28 and 31 December lie in 2026-W53 with 1 March 2027's week far after.
  const std::vector<PeriodTotals> weeks = SumHistory(Days(), HistoryPeriod::kWeek, {});
  ASSERT_EQ(weeks.size(), 4u);
  EXPECT_EQ(weeks[1].Label, "2026-W53");
  EXPECT_EQ(weeks[1].First, (CalendarDate{2026, 12, 28}));
  EXPECT_EQ(weeks[1].Last, (CalendarDate{2026, 12, 31}));
  EXPECT_EQ(PeriodCalls(weeks[1]), 3);

  const std::vector<PeriodTotals> years = SumHistory(Days(), HistoryPeriod::kYear, {});
  ASSERT_EQ(years.size(), 3u);
  EXPECT_EQ(PeriodCalls(years[0]), 5);
}

TEST(HistoryPeriods, ARangeKeepsTheDaysFromItsFirstToItsLastIncluded) {
  const std::vector<PeriodTotals> from = SumHistory(Days(), HistoryPeriod::kMonth, {CalendarDate{2026, 12, 28}, {}});
  ASSERT_EQ(from.size(), 3u);
  EXPECT_EQ(from[0].First, (CalendarDate{2026, 12, 28}));  // the first day held in range, not the month's
  EXPECT_EQ(PeriodCalls(from[0]), 3);

  const std::vector<PeriodTotals> both =
      SumHistory(Days(), HistoryPeriod::kYear, {CalendarDate{2026, 12, 2}, CalendarDate{2027, 3, 1}});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].Last, (CalendarDate{2026, 12, 31}));
  EXPECT_EQ(PeriodCalls(both[0]), 3);
  EXPECT_EQ(PeriodCalls(both[1]), 4);

  EXPECT_TRUE(SumHistory(Days(), HistoryPeriod::kDay, {CalendarDate{2026, 12, 2}, CalendarDate{2026, 12, 27}}).empty());
  EXPECT_EQ(SumHistory(Days(), HistoryPeriod::kDay, {CalendarDate{2027, 3, 1}, CalendarDate{2027, 3, 1}}).size(), 1u);
}

TEST(HistoryPeriods, TheBusiestHourIsTheEarliestOfEqualOnesAndNoneWithoutCalls) {
  PeriodTotals period;
  EXPECT_EQ(BusiestHour(period), std::nullopt);
  period.CallsByHour[23] = -2;
  EXPECT_EQ(BusiestHour(period), std::nullopt);
  period.CallsByHour[17] = 4;
  period.CallsByHour[3] = 4;
  period.CallsByHour[20] = 1;
  EXPECT_EQ(BusiestHour(period), 3u);
  period.CallsByHour[0] = 5;
  EXPECT_EQ(BusiestHour(period), 0u);
}

TEST(HistoryPeriods, MonthsForTheChartAreTheMonthsTotals) {
  std::vector<HistoryDay> days = Days();
  days.insert(days.begin() + 3, Day({2027, 1, 15}, 3, 0));  // a month held without a call
  const std::vector<MonthCalls> expected = {{2026, 12, 5}, {2027, 1, 0}, {2027, 3, 4}, {2028, 3, -3}};
  EXPECT_EQ(MonthsOfHistory(days), expected);
  EXPECT_TRUE(MonthsOfHistory({}).empty());
}

// At the counters' limits, a year of them, every protocol in use and
// protocol names of the longest, the table still fits 80 columns.
TEST(HistoryPeriods, TheTableFitsEightyColumnsAtEitherLimit) {
  for (std::int16_t value : {INT16_MIN, INT16_MAX}) {
    SCOPED_TRACE(value);
    std::vector<HistoryDay> days;
    for (std::int64_t serial = DaySerial({2024, 1, 1}); serial <= DaySerial({2024, 12, 31}); ++serial) {
      HistoryDay& day = days.emplace_back();
      day.Date = DateOfSerial(serial);
      day.CallsByHour.fill(value);
      day.ConnectsBySpeed.fill(value);
      day.Transfers.fill({value, value});
    }
    HistoryReport report{"FILE", HistoryPeriod::kYear, SumHistory(days, HistoryPeriod::kYear, {}), {}};
    for (std::size_t p = 0; p < kTransferProtocolCount; ++p)
      report.Protocols[p] = std::string(12, static_cast<char>('A' + p % 26));
    for (HistoryPeriod by : {HistoryPeriod::kYear, HistoryPeriod::kDay}) {
      report.Periods = SumHistory(days, by, {});
      std::ostringstream out;
      WriteHistoryTable(report, out);
      std::istringstream lines(out.str());
      std::size_t count = 0;
      for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 80u) << line;
      EXPECT_GE(count, 6u + 10u + 56u);  // every protocol shown
    }
    // 366 days of 24 hours.
    std::ostringstream year;
    report.Periods = SumHistory(days, HistoryPeriod::kYear, {});
    WriteHistoryTable(report, year);
    EXPECT_NE(year.str().find(" " + std::to_string(366 * 24 * static_cast<std::int64_t>(value)) + "\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace qz
