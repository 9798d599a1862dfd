// The day table moving on with the days of the log, and counters that hold
// at their 16-bit limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stats/day_number.h"
#include "stats/day_record.h"
#include "stats/day_table.h"
#include "support/same_record.h"

namespace qz {
namespace {

constexpr std::int32_t kJan1 = 2447893;
constexpr std::int32_t kJan10 = kJan1 + 9;
constexpr std::int32_t kJul1 = 2448074;
constexpr std::int32_t kDec29 = 2448255;
constexpr std::int32_t kDec31 = 2448257;

using testing::SameRecord;

bool IsClearedWith(const DayRecord& record, std::string_view stamp) {
  DayRecord cleared;
  ClearDayRecord(cleared, stamp);
  return SameRecord(record, cleared);
}

// Slot k holds the stamp "S01".."S24" and counters that tell it apart; the
// day being filled is "CUR".
DayRecord Labelled(const std::string& stamp, std::int16_t tag) {
  DayRecord record;
  ClearDayRecord(record, stamp);
  record.CallsByHour[5] = tag;
  record.ConnectsBySpeed[2] = static_cast<std::int16_t>(tag + 100);
  record.Transfers[27].Received = static_cast<std::int16_t>(-tag);
  return record;
}

std::string SlotName(std::size_t k) { return (k < 10 ? "S0" : "S") + std::to_string(k); }

DayState LabelledState(std::int32_t current_day_number) {
  DayState days;
  for (std::size_t k = 1; k <= kSlotCount; ++k) days.Table[k - 1] = Labelled(SlotName(k), static_cast<std::int16_t>(k));
  days.CurrentDay = Labelled("CUR", 99);
  days.CurrentDayNumber = current_day_number;
  return days;
}

std::vector<std::string> Stamps(const DayTable& table) {
  std::vector<std::string> stamps;
  for (const DayRecord& slot : table) stamps.emplace_back(slot.Stamp.View());
  return stamps;
}

// The stamps after `steps` advances from LabelledState, with the finished day
// in slot 24 - steps and marks after it.
std::vector<std::string> StampsAfterSteps(std::size_t steps) {
  std::vector<std::string> stamps;
  for (std::size_t k = steps + 1; k <= 23; ++k) stamps.push_back(SlotName(k));
  stamps.push_back("CUR");
  while (stamps.size() < kSlotCount) stamps.emplace_back(kNoDataMark);
  return stamps;
}

TEST(ResetAndShift, ResetMarksEverySlotBlankAndShiftMovesEachDayOneSlotOlder) {
  DayState days = LabelledState(kJan1);
  ResetDayTable(days.Table);
  for (const DayRecord& slot : days.Table) EXPECT_TRUE(IsClearedWith(slot, kBlankSlotMark));

  days = LabelledState(kJan1);
  ShiftDayTable(days.Table);
  for (std::size_t k = 1; k <= 23; ++k)
    EXPECT_TRUE(SameRecord(days.Table[k - 1], Labelled(SlotName(k + 1), static_cast<std::int16_t>(k + 1))));
  EXPECT_TRUE(IsClearedWith(days.Table[23], kNoDataMark));
}

struct StepCase {
  std::int32_t days_on;  // line day minus current day
  std::size_t steps;     // shifts the table takes
};

class AdvanceDayForward : public ::testing::TestWithParam<StepCase> {};

TEST_P(AdvanceDayForward, ClosesTheDayIntoTheTableOneSlotPerDayAndAJumpOfSixOrMoreAsOne) {
  DayState days = LabelledState(kJan10);
  const std::int32_t line_day = kJan10 + GetParam().days_on;
  AdvanceDay(line_day, days);

  EXPECT_EQ(Stamps(days.Table), StampsAfterSteps(GetParam().steps));
  // The finished day keeps all its counters; the days skipped over and the
  // new day are empty.
  EXPECT_TRUE(SameRecord(days.Table[23 - GetParam().steps], Labelled("CUR", 99)));
  for (std::size_t k = 24 - GetParam().steps + 1; k <= 24; ++k)
    EXPECT_TRUE(IsClearedWith(days.Table[k - 1], kNoDataMark));
  EXPECT_TRUE(SameRecord(days.Table[0],
                         Labelled(SlotName(GetParam().steps + 1), static_cast<std::int16_t>(GetParam().steps + 1))));
  EXPECT_TRUE(IsClearedWith(days.CurrentDay, kNoDataMark));
  EXPECT_EQ(days.CurrentDayNumber, line_day);
}

INSTANTIATE_TEST_SUITE_P(Jumps, AdvanceDayForward,
                         ::testing::Values(StepCase{1, 1}, StepCase{2, 2}, StepCase{3, 3}, StepCase{5, 5},
                                           StepCase{6, 1}, StepCase{7, 1}, StepCase{100, 1}));

class AdvanceDayStill : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(AdvanceDayStill, ChangesNothingForTheSameDayAnEarlierDayOrNoDate) {
  DayState days = LabelledState(kJan10);
  const DayState before = days;
  AdvanceDay(GetParam(), days);
  for (std::size_t k = 0; k < kSlotCount; ++k)
    EXPECT_TRUE(SameRecord(days.Table[k], before.Table[k])) << "slot " << k + 1;
  EXPECT_TRUE(SameRecord(days.CurrentDay, before.CurrentDay));
  EXPECT_EQ(days.CurrentDayNumber, kJan10);
}

INSTANTIATE_TEST_SUITE_P(Lines, AdvanceDayStill, ::testing::Values(kJan10, kJan10 - 1, kJan1, 0));

TEST(AdvanceDay, TwentyFourStepsPushEveryEarlierDayOut) {
  DayState days = LabelledState(kJan1);
  for (std::int32_t day = kJan1 + 1; day <= kJan1 + 23; ++day) AdvanceDay(day, days);
  EXPECT_EQ(days.Table[0].Stamp.View(), "CUR");  // 23 steps: the first day is the oldest left
  AdvanceDay(kJan1 + 24, days);
  for (const DayRecord& slot : days.Table) EXPECT_TRUE(IsClearedWith(slot, kNoDataMark));

  // Five jumps of five days are 25 steps.
  days = LabelledState(kJan1);
  for (std::int32_t day = kJan1 + 5; day <= kJan1 + 25; day += 5) AdvanceDay(day, days);
  for (const DayRecord& slot : days.Table) EXPECT_TRUE(IsClearedWith(slot, kNoDataMark));
  EXPECT_EQ(days.CurrentDayNumber, kJan1 + 25);
}

// Every day that leaves slot 1 is kept for the history, oldest first, with
// its counters; a slot that never held a day leaves none.
TEST(AdvanceDay, KeepsTheDaysThatLeaveTheTable) {
  DayState days = LabelledState(kJan1);
  days.Table[1] = Labelled(std::string(kBlankSlotMark), 2);
  AdvanceDay(kJan1 + 3, days);
  ASSERT_EQ(days.DroppedDays.size(), 2U);
  EXPECT_TRUE(SameRecord(days.DroppedDays[0], Labelled("S01", 1)));
  EXPECT_TRUE(SameRecord(days.DroppedDays[1], Labelled("S03", 3)));
  AdvanceDay(kJan1 + 100, days);  // a jump: one step
  ASSERT_EQ(days.DroppedDays.size(), 3U);
  EXPECT_TRUE(SameRecord(days.DroppedDays[2], Labelled("S04", 4)));
  AdvanceDay(kJan1 + 100, days);  // the same day: nothing leaves
  EXPECT_EQ(days.DroppedDays.size(), 3U);
}

TEST(AdvanceDay, TakesTheTurnOfTheYearAsTheNextDay) {
  DayState days = LabelledState(kDec31);
  AdvanceDay(kJan1, days);  // the day number falls by 364
  EXPECT_EQ(Stamps(days.Table), StampsAfterSteps(1));
  EXPECT_EQ(days.CurrentDayNumber, kJan1);

  days = LabelledState(kDec29);
  AdvanceDay(kJan1 + 1, days);  // December 29 to January 2: four days
  EXPECT_EQ(Stamps(days.Table), StampsAfterSteps(4));
  EXPECT_EQ(days.CurrentDayNumber, kJan1 + 1);

  // More than half a year back is the next year (a jump, taken as one day);
  // half a year back or less is an earlier day of the same year.
  days = LabelledState(kDec31);
  AdvanceDay(kJul1, days);
  EXPECT_EQ(Stamps(days.Table), StampsAfterSteps(1));
  days = LabelledState(kDec31);
  AdvanceDay(kJul1 + 1, days);
  EXPECT_EQ(Stamps(days.Table), Stamps(LabelledState(kDec31).Table));
  EXPECT_EQ(days.CurrentDayNumber, kDec31);
}

TEST(AdvanceDay, FromNoDayTheFirstDateIsOneStep) {
  DayState days = LabelledState(0);
  AdvanceDay(kJan1, days);
  EXPECT_EQ(Stamps(days.Table), StampsAfterSteps(1));
  EXPECT_EQ(days.CurrentDayNumber, kJan1);
}

struct CounterCase {
  std::int16_t start;
  std::int64_t amount;
  std::int16_t expected;
};

class AddToCounterLimits : public ::testing::TestWithParam<CounterCase> {};

TEST_P(AddToCounterLimits, HoldsTheCounterAndTheAmountWithinSixteenBits) {
  std::int16_t counter = GetParam().start;
  AddToCounter(counter, GetParam().amount);
  EXPECT_EQ(counter, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Counters, AddToCounterLimits,
                         ::testing::Values(CounterCase{0, 1, 1}, CounterCase{100, -3, 97}, CounterCase{32766, 1, 32767},
                                           CounterCase{32767, 1, 32767}, CounterCase{32760, 100, 32767},
                                           CounterCase{-32768, -1, -32768}, CounterCase{-32760, -100, -32768},
                                           // An amount outside 16 bits is held at the nearer limit first.
                                           CounterCase{-5, 100000, 32762}, CounterCase{10, -40000, -32758},
                                           CounterCase{0, -40000, -32768}, CounterCase{32767, -100000, -1}));

}  // namespace
}  // namespace qz
