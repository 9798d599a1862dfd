// The published page's parts that need no browser: the months of the chart
// from the kept days when there is no history, the bars' heights, and that the page asks a browser
// for nothing from elsewhere. What it looks like is checked in a real
// browser (tests/qzstats/html_browser_test.cpp).
#include "report/html_page.h"

#include "report/stats_report.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Fills the end of the table, so the last entry of days is the newest slot and the slots before
// them stay as ResetDayTable leaves them. days may hold at most kSlotCount entries, or the
// unsigned subtraction wraps round. The calls all go to hour 10, as a month's sum does not depend
// on the hour.
DayTable TableOf(const std::vector<std::pair<std::string, int>>& days) {
  DayTable table;
  ResetDayTable(table);
  std::size_t slot = kSlotCount - days.size();
  for (const auto& [stamp, calls] : days) {
    ClearDayRecord(table[slot], stamp);
    table[slot].CallsByHour[10] = static_cast<std::int16_t>(calls);
    ++slot;
  }
  return table;
}

TEST(HtmlPageTest, MonthsAddUpTheirDaysOldestFirstAcrossTheYear) {
  DayTable table = TableOf({{"11-30 10:00", 4},
                            {"12-01 10:00", 1},
                            {"   ??      ", 0},
                            {"12-31 23:00", 2},
                            {" 1-01 00:10", 7},
                            {" 1-02 00:10", 0}});
  // With today at 2027-01-03 the newest stamp, 1-02, falls in 2027 and the stamps from before the
  // turn of the year in 2026. December is 1 + 0 + 2 = 3 and January 7 + 0 = 7.
  std::vector<MonthCalls> expected = {{2026, 11, 4}, {2026, 12, 3}, {2027, 1, 7}};
  EXPECT_EQ(MonthsOfHistory(HistoryDaysOf(table, DateSlots(table, {}, CalendarDate{2027, 1, 3}))), expected);
}

TEST(HtmlPageTest, ATableWithoutDatesHasNoMonths) {
  DayTable table;
  ResetDayTable(table);
  EXPECT_TRUE(MonthsOfHistory(HistoryDaysOf(table, DateSlots(table, {}, CalendarDate{2027, 1, 3}))).empty());
}

TEST(HtmlPageTest, BarsAreTheirShareOfTheRoomRoundedHalfUp) {
  struct Case {
    std::int64_t Calls;
    std::int64_t Busiest;
    int Height;
  };
  // Heights are calls * 200 / busiest: 1 of 400 is exactly 0.5 and gives 1, while 1 of 401 is
  // 0.499 and gives 0. A busiest month of 0 must not be divided by. The last case times 200 is
  // about 117 billion, past 32 bits.
  const Case cases[] = {
      {300, 300, 200}, {150, 300, 100}, {1, 3, 67},  // 66.67
      {1, 400, 1},                                   // 0.5 up
      {1, 401, 0},     {0, 300, 0},     {-5, 300, 0}, {0, 0, 0}, {24LL * 31 * 24 * 32767, 24LL * 31 * 24 * 32767, 200},
  };
  for (const Case& c : cases) EXPECT_EQ(ChartBarHeight(c.Calls, c.Busiest), c.Height) << c.Calls << "/" << c.Busiest;
}

TEST(HtmlPageTest, ThePageFetchesNothingAndNamesItsNode) {
  StatsPage page;
  page.NodeLabel = "A<&>";
  for (std::size_t i = 0; i < page.Colours.size(); ++i) page.Colours[i] = ColourPair{"0", "37", "40"};
  for (BulletinPage& bulletin : page.Bulletins) ClearPage(bulletin);
  page.Months = {{2026, 11, 10}, {2026, 12, 5}};
  page.LastRun = "2026-12-05 10:30";
  std::string html = StatsPageHtml(page);
  for (const char* fetch : {"src=", "href=", "url(", "@import", "<script", "<link", "<img", "<iframe"}) {
    EXPECT_EQ(html.find(fetch), std::string::npos) << fetch;
  }
  EXPECT_NE(html.find("<title>Statistics of node A&lt;&amp;&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find("<h1 class=\"c1\">Statistics of node A&lt;&amp;&gt;</h1>"), std::string::npos);
  EXPECT_NE(html.find("Last run: 2026-12-05 10:30"), std::string::npos);
  // November's 10 calls are the busiest month, so December's 5 take half of the 200 pixels.
  EXPECT_NE(html.find("style=\"height:100px\""), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace qz
