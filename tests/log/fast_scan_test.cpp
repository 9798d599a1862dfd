// The fast paths of the log scan against the plain rules they stand for
// (support/plain_log_rules.h), on random and hostile lines: every length from
// 0 to past 80, every byte value, and near misses of every rule.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "config/protocol_table.h"
#include "log/log_test_support.h"
#include "support/hostile_lines.h"
#include "support/scan_agreement.h"

namespace qz::logtest {
namespace {

// Protocol tables whose names share first characters, are one character
// long, hold any byte, or are left empty, so that the first-two-characters
// filter lets many lines through and turns many away.
ProtocolTable RandomProtocols(std::mt19937& random) {
  constexpr std::string_view kNames[] = {"ZMODEM", "ZMODEM-90", "Z", "ZM",   "KERMIT",   "K",       "LOG",
                                         "PASS",   "TX:",       "-", "\xFF", "\xB2\xB2", "HS/LINK", "24"};
  ProtocolTable table{};
  for (ProtocolName& name : table) {
    switch (random() % 4) {
      case 0:
        break;  // empty: never matches
      case 1:
        name = testing::HostileLine(random, 1 + random() % 12);
        break;
      default:
        name = kNames[random() % std::size(kNames)];
        break;
    }
  }
  return table;
}

TEST(FastScan, PositionsProtocolsDirectionsSpeedsAndStampOrderAgreeWithThePlainRules) {
  std::mt19937 random(2026);
  for (int table = 0; table < 40; ++table) {
    const ProtocolTable names = RandomProtocols(random);
    const ProtocolMatcher matcher(names);
    for (std::size_t length = 0; length <= 100; ++length) {
      for (int round = 0; round < 20; ++round) {
        std::string line = random() % 2 == 0 ? testing::HostileLogLine(random) : testing::HostileLine(random, length);
        if (random() % 3 == 0 && line.size() > 14) line.replace(14, 0, names[random() % names.size()].View());
        if (random() % 3 == 0 && line.size() > 19) line.replace(19, 0, kSpeedList[random() % kSpeedCount]);
        line.resize(std::min(line.size(), kLogLineWidth));
        ASSERT_EQ(plain::LineDisagreement(line, matcher, names), "");
        for (std::string_view start : {" 3-15 10:00", " 3-15", "12-31 23:59", "   !!      ", ""}) {
          ASSERT_EQ(plain::StampOrderDisagreement(line, start), "");
        }
      }
    }
  }
}

class FastScanReading : public LogTest {};

// Every byte value at each of the first nine columns of a stamped line, the
// shortest lines included: the dated-line test, the midnight rewrite and the
// day number of each, after a line that fills the last-date cache.
TEST_F(FastScanReading, EveryByteInTheStampAgreesWithThePlainRules) {
  const std::string stamp = " 3-15 24:10 CONNECT";
  for (std::size_t column = 0; column < 9; ++column) {
    for (int code = 0; code < 256; ++code) {
      if (code == '\r' || code == 0x1A) continue;  // they end a line or the log
      for (std::size_t length : {column + 1, std::size_t{8}, std::size_t{9}, stamp.size()}) {
        std::string line = stamp.substr(0, std::max(length, column + 1));
        line[column] = static_cast<char>(code);
        const std::string bytes = " 3-15 09:00 FIRST\r\n" + line + "\r\n";
        OpenLogBytes(bytes);
        log_.Date = LastDate{};
        days_ = DayState{};
        days_.CurrentDayNumber = DayNumber(" 3-15");
        ASSERT_EQ(plain::ReadingDisagreement(log_, bytes), "") << "byte " << code << " at column " << column + 1;
      }
    }
  }
}

// Whole logs of hostile lines through ReadLogLine: the last-date cache, the
// eight-character test for the usual line, the midnight rewrite and the
// days moving on must leave every line and the whole day state as the plain
// rules do, from a start on any day.
TEST_F(FastScanReading, ReadLogLineAgreesWithThePlainRulesLineByLine) {
  std::mt19937 random(1990);
  for (int round = 0; round < 30; ++round) {
    std::string bytes;
    std::size_t count = 50 + random() % 400;
    for (std::size_t i = 0; i < count; ++i) {
      bytes += testing::HostileLogLine(random);
      bytes += random() % 4 == 0 ? "\r" : "\r\n";
    }
    OpenLogBytes(bytes);
    days_ = DayState{};
    ClearDayRecord(days_.CurrentDay, kNoDataMark);
    days_.CurrentDayNumber = round % 3 == 0 ? 0 : DayNumber(round % 2 == 0 ? " 3-15" : "12-30");
    ASSERT_EQ(plain::ReadingDisagreement(log_, bytes), "") << "round " << round;
  }
}

}  // namespace
}  // namespace qz::logtest
