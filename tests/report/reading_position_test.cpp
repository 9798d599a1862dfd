// The texts that say where reading stands, the moments of stamps they give,
// and when a transfer block counts as open for more than a day.
#include "report/reading_position.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Minutes count from midnight, so 9:02 is 9 * 60 + 2 = 542.
LogMoment At(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute) {
  return LogMoment{CalendarDate{year, month, day}, hour * 60 + minute};
}

// Starts from what ReadingIn gives for the state and sets the two fields the texts depend on; a
// test that needs Reached sets it afterwards.
ReadingPosition Position(ReadingState state, std::optional<LogMoment> since = std::nullopt, std::size_t protocol = 0) {
  ReadingPosition position = ReadingIn(state);
  position.Since = since;
  position.Protocol = protocol;
  return position;
}

TEST(ReadingPositionTest, EachStateHasItsText) {
  ProtocolTable table;
  // Entry 0 of the table is protocol 1: the case below with protocol 1 reads ZMODEM. Entry 27 is
  // not set here, so the name MODEM7 for protocol 28 comes from MakeProtocolLabels.
  table[0] = "ZMODEM";
  const ProtocolLabels labels = MakeProtocolLabels(table);
  const LogMoment since = At(2025, 1, 5, 9, 2);
  const std::vector<std::pair<ReadingPosition, std::string>> cases = {
      {ReadingUnread("C:\\QZ\\QZ.LOG"), "C:\\QZ\\QZ.LOG cannot be read"},
      {Position(ReadingState::kStartSearch), "the next run starts at the newest stamp"},
      {Position(ReadingState::kLogEnd), "at the log's end"},
      {Position(ReadingState::kInCall, since), "inside a call since its ANSWER line at 2025-01-05 09:02"},
      {Position(ReadingState::kInCall), "inside a call"},
      {Position(ReadingState::kPasswordSearch, since),
       "in a password search after the ANSWER line at 2025-01-05 09:02"},
      {Position(ReadingState::kPasswordSearch), "in a password search"},
      {Position(ReadingState::kTransferBlock, since, 1), "inside a transfer block of ZMODEM since 2025-01-05 09:02"},
      {Position(ReadingState::kTransferBlock, std::nullopt, 28), "inside a transfer block of MODEM7"},
  };
  for (const auto& [position, text] : cases) EXPECT_EQ(ReadingText(position, labels), text);
}

TEST(ReadingPositionTest, AStampLiesOnOrBeforeTheLatestDate) {
  const CalendarDate latest{2025, 1, 5};
  // A stamp has no year. It takes that of the latest date unless its month and day would then lie
  // after that date, in which case it takes the year before: with 2025-01-05 as the latest, 1-06
  // becomes 2024-01-06. Text after the minutes is ignored, but a stamp without a time or with one
  // out of range gives no moment.
  const std::vector<std::pair<std::string, std::optional<LogMoment>>> cases = {
      {" 1-05  9:05", At(2025, 1, 5, 9, 5)},      // the latest date itself
      {" 1-06  0:00", At(2024, 1, 6, 0, 0)},      // the day after it: a year before
      {"12-31 23:59", At(2024, 12, 31, 23, 59)},  // over the year turn
      {" 1-05 24:10", At(2025, 1, 5, 0, 10)},     // midnight as 24, the date kept
      {" 1-05 09:05 ANSWER 2400", At(2025, 1, 5, 9, 5)},
      {" 1-05 25:00", std::nullopt},
      {" 1-05  9:60", std::nullopt},
      {" 1-05", std::nullopt},
      {"13-01 10:00", std::nullopt},
      {"   ??      ", std::nullopt},
  };
  for (const auto& [stamp, moment] : cases) EXPECT_EQ(MomentOfStamp(stamp, latest), moment) << stamp;
}

TEST(ReadingPositionTest, ABlockIsOpenForMoreThanADayPastTwentyFourHours) {
  const LogMoment opened = At(2024, 12, 31, 23, 0);
  // Opened at 23:00 on 31 December, the block reaches exactly 24 hours at 23:00 the next day,
  // which does not count yet; one minute more does.
  const std::vector<std::pair<LogMoment, bool>> cases = {
      {At(2025, 1, 1, 23, 0), false},
      {At(2025, 1, 1, 23, 1), true},
      {At(2025, 1, 1, 22, 59), false},
      {At(2025, 2, 1, 0, 0), true},
  };
  for (const auto& [reached, over] : cases) {
    ReadingPosition block = Position(ReadingState::kTransferBlock, opened, 1);
    block.Reached = reached;
    EXPECT_EQ(BlockOpenOverADay(block), over) << MomentText(reached);
    // Only a block with both moments known counts.
    ReadingPosition call = block;
    // Both moments stay as they were, so the state alone must turn the answer to false, even for
    // the cases that were over a day.
    call.State = ReadingState::kInCall;
    EXPECT_FALSE(BlockOpenOverADay(call));
  }
  // Over a year passes before the moment reached, yet without a known opening there is nothing to
  // measure from.
  ReadingPosition unknown = Position(ReadingState::kTransferBlock, std::nullopt, 1);
  unknown.Reached = At(2026, 1, 1, 0, 0);
  EXPECT_FALSE(BlockOpenOverADay(unknown));
}

}  // namespace
}  // namespace qz
