// The day table summed into the bulletin totals, and the totals scaled.
#include "bulletin/totals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qz {
namespace {

// The reset runs before any test writes to the table, and the tests count on its result: a slot
// left alone afterwards sums to a count of 0 and the label "!!".
DayTable BlankTable() {
  DayTable table;
  ResetDayTable(table);
  return table;
}

TEST(ClearTotals, ZeroesEveryCountAndSetsTheLabels) {
  Totals totals;
  // Fill each field with something other than its cleared value first. A Totals that happened to
  // start out as zeros would otherwise pass even if ClearTotals skipped a field.
  for (auto& column : totals.DayColumns) column = {std::string_view("xy"), 9};
  for (auto& column : totals.HourColumns) column = {std::string_view("xy"), 9};
  for (auto& pair : totals.Transfers) pair = {5, 6};
  for (auto& count : totals.Speeds) count = 7;
  ClearTotals(totals);
  // Hour labels are two characters wide, so hours 0 to 9 carry a leading blank. Day columns start
  // as "!!" instead, because their labels come from the stamps later.
  const char* const hours[24] = {" 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11",
                                 "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"};
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(totals.HourColumns[i].Label.View(), hours[i]);
    EXPECT_EQ(totals.HourColumns[i].Count, 0);
    EXPECT_EQ(totals.DayColumns[i].Label.View(), "!!");
    EXPECT_EQ(totals.DayColumns[i].Count, 0);
  }
  for (const auto& pair : totals.Transfers) {
    EXPECT_EQ(pair.Sent, 0);
    EXPECT_EQ(pair.Received, 0);
  }
  for (auto count : totals.Speeds) EXPECT_EQ(count, 0);
}

TEST(SumDayTable, EmptyTableGivesZerosAndNeverFilledLabels) {
  Totals totals;
  ClearTotals(totals);
  SumDayTable(BlankTable(), totals);
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(totals.DayColumns[i].Label.View(), "!!");
    EXPECT_EQ(totals.DayColumns[i].Count, 0);
    EXPECT_EQ(totals.HourColumns[i].Count, 0);
  }
}

TEST(SumDayTable, AddsEverySlotAndLabelsTheDaysByTheirStamps) {
  DayTable table = BlankTable();
  DayRecord& oldest = table[0];
  // The day label is taken from the fourth and fifth characters of the stamp: in " 9-05 10:00"
  // these are "05". The leading blank of a one-digit month keeps the day at that position.
  oldest.Stamp = std::string_view(" 9-05 10:00");
  oldest.ConnectsBySpeed[0] = 2;  // 16800
  oldest.ConnectsBySpeed[3] = 3;  // 9600
  oldest.CallsByHour[10] = 7;     // more than the speeds: the day column counts speeds
  oldest.Transfers[18] = {4, 1};  // XMODEM
  table[1].Stamp = kNoDataMark;
  DayRecord& other = table[9];
  other.Stamp = std::string_view("12-31 23:59");
  other.ConnectsBySpeed[3] = 1;
  other.ConnectsBySpeed[9] = 5;  // 300
  other.CallsByHour[10] = 1;
  other.CallsByHour[23] = 4;
  other.Transfers[18] = {2, 0};
  other.Transfers[0] = {0, 9};
  // Four characters leave just one at the day's position, so the label is "5".
  table[22].Stamp = std::string_view("12-5");  // too short for a whole day
  DayRecord& newest = table[23];
  // Three characters leave nothing at the day's position, so the label is empty. The counts of the
  // slot are still added, as the day count of 1 shows.
  newest.Stamp = std::string_view(" 1-");
  newest.ConnectsBySpeed[5] = 1;
  newest.CallsByHour[0] = 1;

  Totals totals;
  ClearTotals(totals);
  SumDayTable(table, totals);

  EXPECT_EQ(totals.DayColumns[0].Label.View(), "05");
  // 2 + 3 connects by speed. The 7 calls in hour 10 go to the hour column alone.
  EXPECT_EQ(totals.DayColumns[0].Count, 5);
  EXPECT_EQ(totals.DayColumns[1].Label.View(), "??");
  EXPECT_EQ(totals.DayColumns[1].Count, 0);
  EXPECT_EQ(totals.DayColumns[2].Label.View(), "!!");
  EXPECT_EQ(totals.DayColumns[9].Label.View(), "31");
  EXPECT_EQ(totals.DayColumns[9].Count, 6);
  EXPECT_EQ(totals.DayColumns[22].Label.View(), "5");
  EXPECT_EQ(totals.DayColumns[23].Label.View(), "");
  EXPECT_EQ(totals.DayColumns[23].Count, 1);

  // Hour 10 adds up across the days: 7 from slot 0 and 1 from slot 9.
  EXPECT_EQ(totals.HourColumns[10].Count, 8);
  EXPECT_EQ(totals.HourColumns[23].Count, 4);
  EXPECT_EQ(totals.HourColumns[0].Count, 1);
  EXPECT_EQ(totals.HourColumns[10].Label.View(), "10");  // hour labels stay
  EXPECT_EQ(totals.HourColumns[5].Label.View(), " 5");

  // Each speed is summed over all slots: index 3 gets 3 from slot 0 and 1 from slot 9, index 5
  // gets its 1 from slot 23.
  EXPECT_EQ(totals.Speeds, (SpeedTotals{2, 0, 0, 4, 0, 1, 0, 0, 0, 5}));
  EXPECT_EQ(totals.Transfers[18].Sent, 6);
  EXPECT_EQ(totals.Transfers[18].Received, 1);
  EXPECT_EQ(totals.Transfers[0].Sent, 0);
  EXPECT_EQ(totals.Transfers[0].Received, 9);
}

TEST(SumDayTable, AddsToWhatIsThere) {
  DayTable table = BlankTable();
  table[3].ConnectsBySpeed[1] = 2;
  Totals totals;
  ClearTotals(totals);
  SumDayTable(table, totals);
  // The second pass adds the same table again, so 2 becomes 4 in the speeds and in the day column
  // alike. A caller that wants the sum of one table must call ClearTotals first.
  SumDayTable(table, totals);
  EXPECT_EQ(totals.Speeds[1], 4);
  EXPECT_EQ(totals.DayColumns[3].Count, 4);
}

TEST(SumDayTable, TwentyFourFullDaysAddUpInThirtyTwoBits) {
  DayTable table = BlankTable();
  for (DayRecord& day : table) {
    day.Stamp = std::string_view(" 3-10 12:00");
    // 32767 is the largest signed 16-bit value. Over 24 days it adds up to 786408, and a day
    // column with two such speeds already holds 65534, so neither sum fits in 16 signed bits.
    day.ConnectsBySpeed[0] = 32767;
    day.ConnectsBySpeed[9] = 32767;
    day.CallsByHour[12] = 32767;
    day.Transfers[27] = {32767, 32767};
  }
  Totals totals;
  ClearTotals(totals);
  SumDayTable(table, totals);
  EXPECT_EQ(totals.Speeds[0], 24 * 32767);
  EXPECT_EQ(totals.Speeds[9], 24 * 32767);
  EXPECT_EQ(totals.HourColumns[12].Count, 24 * 32767);
  EXPECT_EQ(totals.Transfers[27].Sent, 24 * 32767);
  EXPECT_EQ(totals.Transfers[27].Received, 24 * 32767);
  for (const ChartColumn& day : totals.DayColumns) EXPECT_EQ(day.Count, 2 * 32767);
}

// ---------------------------------------------------------------------------
// Scaling.

ChartColumns Columns(const std::vector<std::int32_t>& counts) {
  ChartColumns columns;
  // The index is not checked here, so a list must not hold more entries than there are columns.
  // Columns after the end of the list keep the count they were constructed with.
  for (std::size_t i = 0; i < counts.size(); ++i) columns[i].Count = counts[i];
  return columns;
}

std::vector<std::int32_t> Counts(const ChartColumns& columns, std::size_t n) {
  std::vector<std::int32_t> counts;
  for (std::size_t i = 0; i < n; ++i) counts.push_back(columns[i].Count);
  return counts;
}

TEST(ScaleColumns, TableOfCases) {
  struct Case {
    const char* Name;
    std::int32_t Limit;
    std::vector<std::int32_t> Source;  // the rest of the 24 are 0
    std::vector<std::int32_t> Target;  // the same number of entries
    std::int32_t Rest;                 // what the other columns become
  };
  // When the largest count is above the limit, each count becomes count * limit / largest, rounded
  // with halves away from zero, and a result of 0 is raised to 1. Otherwise the counts are copied,
  // zeros included. In the last case 147451 * 8 / 786408 is just under 1.5 and gives 1, while
  // 147452 is just over and gives 2.
  const Case cases[] = {
      {"max 16 halves: 2.5 and 0.5 round up, 0 is raised", 8, {16, 5, 1, 0}, {8, 3, 1, 1}, 1},
      {"max 20: 1.2, 1.6, 0.4 raised", 8, {3, 20, 4, 1}, {1, 8, 2, 1}, 1},
      {"max equal to the limit is copied", 8, {8, 3, 0, 1}, {8, 3, 0, 1}, 0},
      {"max below the limit is copied", 30, {29, 0, 7}, {29, 0, 7}, 0},
      {"exact half rounds away from zero: 11 of 44 at 30 is 7.5", 30, {11, 44, 33}, {8, 30, 23}, 1},
      {"exact halves of other factors", 10, {3, 20, 1, 5}, {2, 10, 1, 3}, 1},
      {"negative values scale and round away from zero", 8, {16, -5, -1, -16}, {8, -3, -1, -8}, 1},
      {"a negative scaled to 0 becomes 1", 8, {40, -2, -3}, {8, 1, -1}, 1},
      {"negatives never become the maximum", 8, {-100, -9, 4}, {-100, -9, 4}, 0},
      {"large counts: 1.499.. and 1.500..", 8, {786408, 147451, 147452}, {8, 1, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // 77 appears in no expected result, so a column that ScaleColumns fails to write shows up.
    ChartColumns target = Columns(std::vector<std::int32_t>(24, 77));
    ScaleColumns(Columns(c.Source), target, c.Limit);
    EXPECT_EQ(Counts(target, c.Source.size()), c.Target);
    // The columns past the listed ones hold 0 in the source: they become 1 when the counts are
    // scaled and stay 0 when they are copied.
    for (std::size_t i = c.Source.size(); i < 24; ++i) EXPECT_EQ(target[i].Count, c.Rest) << "column " << i;
  }
}

TEST(ScaleColumns, LabelsOfTheTargetAreUntouched) {
  ChartColumns source = Columns({16, 4});
  source[0].Label = std::string_view("05");
  ChartColumns target;
  // The two labels differ, so a copy of the whole column instead of its count would be noticed.
  // The counts are halved: 16 to 8 and 4 to 2.
  target[0].Label = std::string_view("!!");
  ScaleColumns(source, target, 8);
  EXPECT_EQ(target[0].Label.View(), "!!");
  EXPECT_EQ(target[0].Count, 8);
  EXPECT_EQ(target[1].Count, 2);
}

TEST(ScaleTransfers, OneFactorForAllFiftySixValues) {
  TransferTotals source{};
  source[0] = {40, 0};  // the largest of all
  source[5] = {0, 0};
  source[18] = {12, 3};
  source[27] = {1, 20};
  TransferTotals target{};
  // The factor is 30 / 40 for sent and received counts together. Were each side scaled by its own
  // maximum, the 20 received in entry 27 would become 30 instead of 15.
  ScaleTransfers(source, target, 30);
  EXPECT_EQ(target[0].Sent, 30);
  EXPECT_EQ(target[0].Received, 1);
  EXPECT_EQ(target[5].Sent, 1);
  EXPECT_EQ(target[5].Received, 1);
  EXPECT_EQ(target[18].Sent, 9);      // 12 * 30 / 40 = 9
  EXPECT_EQ(target[18].Received, 2);  // 2.25
  EXPECT_EQ(target[27].Sent, 1);      // 0.75
  EXPECT_EQ(target[27].Received, 15);

  // The largest value may be a received count.
  source = {};
  // With 60 as the largest value, 6 * 30 / 60 gives 3. The target still holds the results of the
  // first call, which are overwritten.
  source[2] = {6, 60};
  ScaleTransfers(source, target, 30);
  EXPECT_EQ(target[2].Sent, 3);
  EXPECT_EQ(target[2].Received, 30);
}

TEST(ScaleTransfers, NoValueAboveTheLimitCopies) {
  TransferTotals source{};
  source[18] = {12, 3};
  // 30 equals the limit and is not above it, so the values are copied and the zeros are not raised
  // to 1.
  source[20] = {30, 0};
  TransferTotals target{};
  // Old values in the target must be replaced on the copying path too, here by the zeros of the
  // source.
  target[4] = {9, 9};
  ScaleTransfers(source, target, 30);
  EXPECT_EQ(target[18].Sent, 12);
  EXPECT_EQ(target[18].Received, 3);
  EXPECT_EQ(target[20].Sent, 30);
  EXPECT_EQ(target[20].Received, 0);
  EXPECT_EQ(target[4].Sent, 0);
}

TEST(ScaleSpeeds, ScaledAndCopied) {
  SpeedTotals target{};
  // 45 * 30 / 120 is 11.25 and gives 11; 3 gives 0.75 and becomes 1, and the zeros are raised to
  // 1.
  ScaleSpeeds(SpeedTotals{3, 0, 0, 45, 0, 0, 0, 0, 0, 120}, target, 30);
  EXPECT_EQ(target, (SpeedTotals{1, 1, 1, 11, 1, 1, 1, 1, 1, 30}));
  ScaleSpeeds(SpeedTotals{3, 0, 0, 30, 0, 0, 0, 0, 0, 12}, target, 30);
  EXPECT_EQ(target, (SpeedTotals{3, 0, 0, 30, 0, 0, 0, 0, 0, 12}));
  // With nothing but zeros the largest value is 0, which is not above the limit, so the zeros are
  // copied and no division by that maximum is needed.
  ScaleSpeeds(SpeedTotals{}, target, 30);
  EXPECT_EQ(target, SpeedTotals{});
}

}  // namespace
}  // namespace qz
