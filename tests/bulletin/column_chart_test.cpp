// The column chart, drawn under the axis label "Num Calls" at height 8.
#include "bulletin/column_chart.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin/headings.h"
#include "bulletin/page_text.h"

namespace qz {
namespace {

using namespace qz::testing;

const std::string kTwoBlocks = "\xB2\xB2";
const std::string kTwoArrows = "\x18\x18";

// The start of a chart row: the label's character between markers 2 and 5.
std::string Axis(char c) { return M2 + c + M5; }

struct Chart {
  BulletinPage Page;
  ChartResult Result;
};

// The axis label is written before the chart, and the expected rows have it in front of the bars.
// Counts and heights come separately, so a test can make them disagree.
Chart Draw(const ChartColumns& raw, const ChartColumns& scaled) {
  Chart chart;
  ClearPage(chart.Page);
  WriteAxisLabel(chart.Page, "Num Calls");
  chart.Result = DrawColumnChart(chart.Page, raw, scaled, 8);
  return chart;
}

void ExpectUntouchedOutsideTheChart(const BulletinPage& page) {
  for (std::size_t line : {1u, 2u, 13u, 14u, 35u}) EXPECT_EQ(page[line - 1].View(), kBlankLine) << "line " << line;
}

// Hour 0 has 3 calls, hour 2 has 120, hour 3 has 1; heights 1, 8 and 1.
TEST(DrawColumnChart, HourChartWithArrowsAndSmallColumns) {
  Totals raw;
  ClearTotals(raw);
  // Copied while the counts are still zero, so only the three heights set below are above zero.
  ChartColumns scaled = raw.HourColumns;
  raw.HourColumns[0].Count = 3;
  raw.HourColumns[2].Count = 120;
  raw.HourColumns[3].Count = 1;
  scaled[0].Count = 1;
  scaled[2].Count = 8;
  scaled[3].Count = 1;
  Chart chart = Draw(raw.HourColumns, scaled);

  const BulletinPage& page = chart.Page;
  EXPECT_EQ(page[2].View(), Axis('N') + Blanks(7) + M4 + kTwoArrows + M3 + Blanks(68));
  const std::string bars = "um Cal";
  for (std::size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(page[3 + i].View(), Axis(bars[i]) + Blanks(7) + M3 + kTwoBlocks + Blanks(68)) << "line " << i + 4;
  }
  EXPECT_EQ(page[9].View(),
            Axis('l') + " " + M4 + " 3" + M3 + Blanks(4) + M3 + kTwoBlocks + " " + M4 + " 1" + M3 + Blanks(69));
  EXPECT_EQ(page[10].View(),
            Axis('s') + " " + M3 + kTwoBlocks + Blanks(4) + M3 + kTwoBlocks + " " + M3 + kTwoBlocks + Blanks(69));
  // The label row has no axis character, so a second blank in front stands in for it.
  std::string labels = "  00";
  for (int h = 1; h < 24; ++h) labels += (h < 10 ? " 0" : " ") + std::to_string(h);
  EXPECT_EQ(page[11].View(), M1 + labels + Blanks(50));
  ExpectUntouchedOutsideTheChart(page);
  EXPECT_EQ(chart.Result.Total, 124);
  EXPECT_EQ(chart.Result.Count, 3);
}

TEST(DrawColumnChart, CountTextsLabelsAndColumnsWithoutCalls) {
  Totals raw;
  ClearTotals(raw);
  ChartColumns& days = raw.DayColumns;
  days[1].Label = std::string_view("??");
  days[2].Label = std::string_view(" 5");
  days[3].Label = std::string_view("12");
  days[0].Count = 99;
  days[1].Count = 100;
  days[2].Count = 5;
  days[3].Count = 0;   // label only
  days[4].Count = -2;  // not above zero: not drawn either
  ChartColumns scaled = days;
  scaled[0].Count = 8;
  scaled[1].Count = 8;
  scaled[2].Count = 1;
  scaled[3].Count = 1;
  scaled[4].Count = 1;
  Chart chart = Draw(days, scaled);

  const BulletinPage& page = chart.Page;
  // 99 is the largest count shown in digits; 100 already becomes arrows.
  EXPECT_EQ(page[2].View(), Axis('N') + " " + M4 + "99" + M3 + " " + M4 + kTwoArrows + M3 + Blanks(73));
  const std::string bars = "um Call";
  for (std::size_t i = 0; i < bars.size() - 1; ++i) {
    EXPECT_EQ(page[3 + i].View(), Axis(bars[i]) + " " + M3 + kTwoBlocks + " " + M3 + kTwoBlocks + Blanks(73))
        << "line " << i + 4;
  }
  EXPECT_EQ(page[9].View(),
            Axis('l') + " " + M3 + kTwoBlocks + " " + M3 + kTwoBlocks + " " + M4 + " 5" + M3 + Blanks(72));
  EXPECT_EQ(page[10].View(),
            Axis('s') + " " + M3 + kTwoBlocks + " " + M3 + kTwoBlocks + " " + M3 + kTwoBlocks + Blanks(72));
  // A label's leading blank is drawn as a zero, " 5" as "05", and columns without a label of their
  // own show "!!".
  std::string labels = "  !! ?? 05 12";
  for (int i = 4; i < 24; ++i) labels += " !!";
  EXPECT_EQ(page[11].View(), M1 + labels + Blanks(50));
  ExpectUntouchedOutsideTheChart(page);
  // 99 + 100 + 5. The column of -2 is left out of the total as well as the count, and its height
  // of 1 draws nothing: the raw count decides, not the scaled one.
  EXPECT_EQ(chart.Result.Total, 204);
  EXPECT_EQ(chart.Result.Count, 3);
}

TEST(DrawColumnChart, NoCallsGivesLabelsOnlyAndZeroResults) {
  Totals raw;
  ClearTotals(raw);
  Chart chart = Draw(raw.HourColumns, raw.HourColumns);
  const std::string label = "Num Calls";
  for (std::size_t i = 0; i < label.size(); ++i) EXPECT_EQ(chart.Page[2 + i].View(), Axis(label[i]) + kBlankLine);
  EXPECT_EQ(chart.Result.Total, 0);
  EXPECT_EQ(chart.Result.Count, 0);
}

TEST(DrawColumnChart, TotalOfFullColumnsNeedsThirtyTwoBits) {
  Totals raw;
  ClearTotals(raw);
  ChartColumns scaled = raw.DayColumns;
  for (std::size_t i = 0; i < 24; ++i) {
    raw.DayColumns[i].Count = 32767;
    scaled[i].Count = 8;
  }
  Chart chart = Draw(raw.DayColumns, scaled);
  // 786408, far past what 16 bits hold.
  EXPECT_EQ(chart.Result.Total, 24 * 32767);
  EXPECT_EQ(chart.Result.Count, 24);
  // Every column shows two arrows on line 3, one blank apart, from column 3.
  std::string line3 = Axis('N');
  for (int i = 0; i < 24; ++i) line3 += " " + M4 + kTwoArrows + M3;
  EXPECT_EQ(chart.Page[2].View(), line3 + Blanks(75 - 24));
}

}  // namespace
}  // namespace qz
