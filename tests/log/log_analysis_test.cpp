// PositionLog: the start line it leaves, whether it found one, and the start
// day it gives back for the window to count from.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "log/log_analysis.h"
#include "log/log_test_support.h"
#include "stats/day_number.h"

namespace qz::logtest {
namespace {

constexpr std::int32_t kJan1 = 2447893;
constexpr std::int32_t kJan5 = kJan1 + 4;

struct PositionCase {
  const char* name;
  std::string log;  // the log's bytes
  const char* start;
  std::int32_t start_day;
  bool given;  // a start date from "/SD:"
  const char* expected_line;
  bool found;
  std::int32_t expected_start_day;
  std::int32_t expected_current_day;
};

class PositionLogTest : public LogTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionLogTest, GivesBackTheStartDayTheWindowCountsFrom) {
  const PositionCase& c = GetParam();
  ClearDayRecord(days_.CurrentDay, c.start);
  OpenLogBytes(c.log);
  const LogStart start = PositionLog(log_, StampText(c.start), c.start_day, c.given);
  EXPECT_EQ(Buffer(), c.expected_line);
  EXPECT_EQ(start.Found, c.found);
  EXPECT_EQ(start.StartDayNumber, c.expected_start_day);
  EXPECT_EQ(days_.CurrentDayNumber, c.expected_current_day);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PositionLogTest,
    ::testing::Values(PositionCase{"KeptDay", " 1-05  9:00 a\r\n 1-05 10:00 b\r\n 1-05 11:00 c\r\n", " 1-05 10:00",
                                   kJan5, false, " 1-05 10:00 b", true, kJan5, kJan5},
                      // Ten days on: the window still counts from the kept day.
                      PositionCase{"LaterLog", "Log opened\r\n 1-15 10:00 x\r\n 1-15 10:01 y\r\n", " 1-05 10:00", kJan5,
                                   false, " 1-15 10:00 x", true, kJan5, kJan1 + 14},
                      // 30 days on: the window counts from the start line's day.
                      PositionCase{"NewLogAfterTheWindow", " 2-04 10:00 x\r\n 2-04 10:01 y\r\n", " 1-05 10:00", kJan5,
                                   false, " 2-04 10:00 x", true, kJan1 + 34, kJan1 + 34},
                      // A start date before the log's first line moves up to its stamp.
                      PositionCase{"StartDateBeforeTheLog", " 1-05 10:00 a\r\n 1-06 10:00 b\r\n", " 1-01", kJan1, true,
                                   " 1-05 10:00 a", true, kJan5, kJan5},
                      // After a reset no day limits the window.
                      PositionCase{"NoStartDay", " 1-05 10:00 a\r\n 1-06 10:00 b\r\n", "   !!      ", kNoDayLimit,
                                   false, " 1-05 10:00 a", true, kNoDayLimit, kJan5},
                      // The start line still being written is no start yet.
                      PositionCase{"StartLineUnended", " 1-05  9:00 a\r\n 1-05 10:00 b", " 1-05 10:00", kJan5, false,
                                   " 1-05 10:00 b", false, kJan5, kJan5},
                      // Only older lines: no start line, the log has ended on its last.
                      PositionCase{"OnlyOlderLines", " 1-01 10:00 a\r\n 1-02 10:00 b\r\n", " 1-05 10:00", kJan5, false,
                                   " 1-02 10:00 b", false, kJan5, kJan1 + 1}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qz::logtest
