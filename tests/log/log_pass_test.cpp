// Logged-in calls counted by speed and hour, and file transfers by protocol
// and direction, read from a real log file.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/protocol_table.h"
#include "log/invalid_log_line.h"
#include "log/line_rules.h"
#include "log/log_pass.h"
#include "log/log_test_support.h"
#include "log/start_search.h"

namespace qz::logtest {
namespace {

// Day number of the " 1-05" stamp that the test lines carry; SetUp makes it the current day, so
// reading those lines brings no change of day.
constexpr std::int32_t kJan5 = 2447897;

using Lines = std::vector<std::string>;

// Columns: stamp 1-11, event word 13-18, "PASS" or a protocol at 15, speed at 20.
std::string Answer(const std::string& stamp, const std::string& speed) { return stamp + " ANSWER " + speed; }
std::string Pass(const std::string& stamp) { return stamp + "   PASSWORD OK"; }
std::string At15(const std::string& stamp, const std::string& text) { return stamp + "   " + text; }
std::string Discon(const std::string& stamp) { return stamp + " DISCONNECT"; }

ProtocolTable Protocols() {
  ProtocolTable table{};
  table[0] = "ZMODEM";
  table[1] = "HS/LINK";
  for (std::size_t i = 0; i < kFixedProtocolNames.size(); ++i) table[18 + i] = kFixedProtocolNames[i];
  return table;
}

// Numbered from 1 as ProtocolMatcher::Match gives them, with 0 for no match: "XMODEM" is at index
// 18 of the table and so has number 19.
constexpr std::size_t kZmodem = 1;
constexpr std::size_t kHsLink = 2;
constexpr std::size_t kXmodem = 19;
constexpr std::size_t kYmdmG = 22;

// Fixture for the three steps of the read loop. They hand work on through log_: FindNextLogin
// leaves a line in LoginLine and the next line to look at in LineBuffer, CountConnect takes up the
// first and CountTransfers the second, and the counts end up in days_.CurrentDay. A test can run a
// single step by setting these fields itself.
class CallTest : public LogTest {
 protected:
  void SetUp() override {
    ClearDayRecord(days_.CurrentDay, kNoDataMark);
    days_.CurrentDayNumber = kJan5;
  }
  // Opens the log and leaves its first dated line in LineBuffer, as the start
  // position does for a first run.
  void Start(const Lines& lines) {
    OpenLog(lines);
    SkipToFirstDatedLine(log_);
  }
  // The passes of the read loop, to the end of the log.
  void ReadAll() {
    const ProtocolTable protocols = Protocols();
    const ProtocolMatcher matcher(protocols);
    // AtEnd is asked before a pass and not within it, so the pass that reaches the end still
    // counts the login and the transfer line it found. FindNextLogin has to come first, because it
    // supplies the lines that the other two look at.
    while (!AtEnd()) {
      FindNextLogin(log_);
      CountConnect(log_);
      CountTransfers(log_, matcher);
    }
  }
  // Speed, Sent and Received take numbers from 1 and subtract 1 for the array; Hour takes the hour
  // itself, 0 to 23. Speed(7) reads slot 6, the count for 2400.
  int Speed(std::size_t index) const { return days_.CurrentDay.ConnectsBySpeed[index - 1]; }
  int Hour(std::size_t hour) const { return days_.CurrentDay.CallsByHour[hour]; }
  int Sent(std::size_t protocol) const { return days_.CurrentDay.Transfers[protocol - 1].Sent; }
  int Received(std::size_t protocol) const { return days_.CurrentDay.Transfers[protocol - 1].Received; }
  int AllConnects() const {
    int sum = 0;
    for (std::int16_t n : days_.CurrentDay.ConnectsBySpeed) sum += n;
    return sum;
  }
  int AllHours() const {
    int sum = 0;
    for (std::int16_t n : days_.CurrentDay.CallsByHour) sum += n;
    return sum;
  }
  std::string Login() const { return std::string(log_.LoginLine.View()); }
};

// ---- FindNextLogin and the password search ------------------------------

class PasswordLine : public CallTest, public ::testing::WithParamInterface<int> {};

// For position 3 the search reads "User 1", "User 2" and the password line and succeeds. For
// position 4 it gives up after "User 3", and since the password line is no ANSWER line, the scan
// passes over it to the end of the log.
TEST_P(PasswordLine, MakesALoginOnlyWithinTheThreeLinesAfterAnswer) {
  const int position = GetParam();  // 1 = the line right after ANSWER
  Lines lines = {Answer(" 1-05 10:00", "2400")};
  for (int i = 1; i < position; ++i) lines.push_back(At15(" 1-05 10:01", "User " + std::to_string(i)));
  lines.push_back(Pass(" 1-05 10:02"));
  lines.push_back(At15(" 1-05 10:03", "after"));
  lines.push_back(At15(" 1-05 10:04", "more"));
  Start(lines);

  FindNextLogin(log_);
  if (position <= 3) {
    EXPECT_TRUE(log_.LoggedIn);
    EXPECT_EQ(Login(), lines[0]);
    EXPECT_EQ(Buffer(), At15(" 1-05 10:03", "after"));  // the line after the password line
    EXPECT_FALSE(AtEnd());
  } else {
    EXPECT_FALSE(log_.LoggedIn);
    EXPECT_EQ(Login(), At15(" 1-05 10:01", "User 3"));  // the last line the search read
    EXPECT_EQ(Buffer(), At15(" 1-05 10:04", "more"));   // no login: on to the end of the log
    EXPECT_TRUE(AtEnd());
  }
  CountConnect(log_);
  EXPECT_EQ(Speed(7), position <= 3 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(FirstToFourth, PasswordLine, ::testing::Values(1, 2, 3, 4));

// Three near misses fill the whole search: "PASS" at column 15 but also at column 1, then at
// column 14, then at column 16. The last of them stays in LoginLine.
TEST_F(CallTest, PassCountsOnlyWhenItsFirstOccurrenceIsAtColumn15) {
  Start({Answer(" 1-05 10:00", "2400"), "PASS" + std::string(10, ' ') + "PASSWORD OK", " 1-05 10:00  PASSWORD OK",
         " 1-05 10:00    PASSWORD OK", At15(" 1-05 10:01", "x")});
  FindNextLogin(log_);
  EXPECT_FALSE(log_.LoggedIn);
  EXPECT_EQ(Login(), " 1-05 10:00    PASSWORD OK");
}

TEST_F(CallTest, AnAnswerLineAtTheEndOfTheLogSearchesEmptyLines) {
  Start({Answer(" 1-05 10:00", "2400")});
  FindNextLogin(log_);
  EXPECT_FALSE(log_.LoggedIn);
  EXPECT_EQ(Login(), "");
  EXPECT_EQ(Buffer(), "");
  CountConnect(log_);
  EXPECT_EQ(AllConnects(), 0);
}

// The third line searched is itself an ANSWER line. CountConnect goes by LoginLine and not by
// LoggedIn, so 9600 is counted at hour 11 although no password was seen, and the 2400 of the first
// line is not.
TEST_F(CallTest, AfterAFailedSearchTheLastLineReadWaitsAndCountsIfItIsAnAnswerLine) {
  Start({Answer(" 1-05 10:00", "2400"), At15(" 1-05 10:01", "a"), At15(" 1-05 10:02", "b"),
         Answer(" 1-05 11:05", "9600")});
  FindNextLogin(log_);
  EXPECT_FALSE(log_.LoggedIn);
  EXPECT_EQ(Login(), Answer(" 1-05 11:05", "9600"));
  EXPECT_TRUE(AtEnd());
  CountConnect(log_);
  EXPECT_EQ(Speed(4), 1);
  EXPECT_EQ(Hour(11), 1);
  EXPECT_EQ(Speed(7), 0);
}

TEST_F(CallTest, ALaterLoginReplacesTheLineOfAFailedSearch) {
  Start({Answer(" 1-05 10:00", "2400"), At15(" 1-05 10:01", "a"), At15(" 1-05 10:02", "b"), At15(" 1-05 10:03", "c"),
         Answer(" 1-05 12:00", "14400"), Pass(" 1-05 12:00"), At15(" 1-05 12:01", "in")});
  FindNextLogin(log_);
  EXPECT_TRUE(log_.LoggedIn);
  EXPECT_EQ(Login(), Answer(" 1-05 12:00", "14400"));
  EXPECT_EQ(Buffer(), At15(" 1-05 12:01", "in"));
}

TEST_F(CallTest, InsideACallEachPassReadsOneLineUntilDisconnect) {
  Start({At15(" 1-05 10:00", "menu"), At15(" 1-05 10:01", "files"), Discon(" 1-05 10:02"), At15(" 1-05 10:03", "x"),
         At15(" 1-05 10:04", "y")});
  // Set by hand to start in the middle of a call. FindNextLogin looks at the line already in the
  // buffer before it reads on, so DISCONNECT ends the call one pass after it was read.
  log_.LoggedIn = true;
  FindNextLogin(log_);
  EXPECT_EQ(Buffer(), At15(" 1-05 10:01", "files"));
  EXPECT_TRUE(log_.LoggedIn);
  FindNextLogin(log_);
  EXPECT_EQ(Buffer(), Discon(" 1-05 10:02"));
  FindNextLogin(log_);  // DISCON ends the call: the scan runs on to the end
  EXPECT_FALSE(log_.LoggedIn);
  EXPECT_EQ(Buffer(), At15(" 1-05 10:04", "y"));
  EXPECT_TRUE(AtEnd());
}

// The ANSWER line of a call whose speed is not listed waits through every
// pass of its call; the next call's ANSWER line replaces it and counts.
TEST_F(CallTest, AWaitingLineWithoutAListedSpeedGivesWayToTheNextCall) {
  Start({Answer(" 1-05 10:00", "19200"), Pass(" 1-05 10:00"), At15(" 1-05 10:01", "menu"), At15(" 1-05 10:02", "files"),
         Discon(" 1-05 10:03"), Answer(" 1-05 11:00", "2400"), Pass(" 1-05 11:00"), At15(" 1-05 11:01", "menu"),
         Discon(" 1-05 11:02"), Answer(" 1-05 12:00", "38400"), Pass(" 1-05 12:00")});
  ReadAll();
  EXPECT_EQ(Speed(7), 1);
  EXPECT_EQ(AllConnects(), 1);
  EXPECT_EQ(Hour(11), 1);
  EXPECT_EQ(AllHours(), 1);
  EXPECT_EQ(Login(), Answer(" 1-05 12:00", "38400"));  // still waiting at the end
}

// The password is on the last line, so the read after it gives the empty buffer and the end of the
// log in the same pass. CountConnect must still run in that pass for the 16800 call to count.
TEST_F(CallTest, APasswordLineAtTheEndOfTheLogStillCounts) {
  Start({Answer(" 1-05 23:00", "16800"), Pass(" 1-05 23:01")});
  ReadAll();
  EXPECT_EQ(Speed(1), 1);
  EXPECT_EQ(Hour(23), 1);
  EXPECT_EQ(Buffer(), "");
}

// ---- CountConnect --------------------------------------------------------

struct SpeedCase {
  const char* login_line;
  std::size_t speed_index;  // 0: nothing counted
};

class CountConnectSpeed : public CallTest, public ::testing::WithParamInterface<SpeedCase> {};

// LoginLine is set by hand, so no log is opened. A counted line is cleared, because CountConnect
// runs in each pass of the loop and would otherwise count the same call again; a line without a
// listed speed stays until another replaces it.
TEST_P(CountConnectSpeed, CountsTheFirstListedSpeedThatIsFirstAtColumn20) {
  log_.LoginLine.Set(GetParam().login_line, 100);
  CountConnect(log_);
  if (GetParam().speed_index == 0) {
    EXPECT_EQ(AllConnects(), 0);
    EXPECT_EQ(AllHours(), 0);
    EXPECT_EQ(Login(), GetParam().login_line);  // left to wait
  } else {
    EXPECT_EQ(Speed(GetParam().speed_index), 1);
    EXPECT_EQ(AllConnects(), 1);
    EXPECT_EQ(Hour(10), 1);
    EXPECT_EQ(AllHours(), 1);
    EXPECT_EQ(Login(), "");
  }
}

// Column 20 follows the stamp, a blank, the six-letter word and another blank. In "ANSWER9600" the
// missing blank moves 9600 to column 19, so column 20 starts "600". In the line with 2400 twice,
// the second one is at column 20, but the first at column 14 rules it out.
INSTANTIATE_TEST_SUITE_P(
    Speeds, CountConnectSpeed,
    ::testing::Values(SpeedCase{" 1-05 10:00 ANSWER 16800", 1}, SpeedCase{" 1-05 10:00 ANSWER 14400", 2},
                      SpeedCase{" 1-05 10:00 ANSWER 12000", 3},  // not 1200, which also starts there
                      SpeedCase{" 1-05 10:00 ANSWER 9600", 4}, SpeedCase{" 1-05 10:00 ANSWER 7200", 5},
                      SpeedCase{" 1-05 10:00 ANSWER 4800", 6}, SpeedCase{" 1-05 10:00 ANSWER 2400", 7},
                      SpeedCase{" 1-05 10:00 ANSWER 1200", 8}, SpeedCase{" 1-05 10:00 ANSWER 600", 9},
                      SpeedCase{" 1-05 10:00 ANSWER 300", 10},
                      SpeedCase{" 1-05 10:00 ANSWER 24000", 7},  // begins with 2400
                      SpeedCase{" 1-05 10:00 ANSWER 1200/ARQ", 8},
                      SpeedCase{" 1-05 10:00 ANSWER9600", 9},   // "600" is first at column 20
                      SpeedCase{" 1-05 10:00  2400  2400", 0},  // 2400 occurs earlier in the line
                      SpeedCase{" 1-05 10:00 A1200R 1200", 0}, SpeedCase{" 1-05 10:00 ANSWER 19200", 0},
                      SpeedCase{" 1-05 10:00 ANSWER 38400", 0}, SpeedCase{" 1-05 10:00 ANSWER  2400", 0},
                      SpeedCase{" 1-05 10:00 ANSWER", 0}));

TEST_F(CallTest, AnEmptyLoginLineCountsNothing) {
  CountConnect(log_);
  EXPECT_EQ(AllConnects(), 0);
  EXPECT_EQ(AllHours(), 0);
}

// ---- The hour of a call -------------------------------------------------

struct HourCase {
  const char* line;
  int hour;  // -1: no hour, and a call with it stops the run
};

class HourOfCall : public CallTest, public ::testing::WithParamInterface<HourCase> {};

TEST_P(HourOfCall, CountsHours0To23And24AsMidnightAndStopsOnAnyOther) {
  const std::string line = GetParam().line;
  const int expected = GetParam().hour;
  std::size_t hour = 99;
  EXPECT_EQ(HourCounts(line, hour), expected >= 0) << "\"" << line << "\"";
  if (expected >= 0) {
    EXPECT_EQ(hour, static_cast<std::size_t>(expected)) << "\"" << line << "\"";
  }
  if (SpeedOf(line) == kSpeedCount) return;  // no call is counted, and its hour never asked

  log_.LoginLine.Set(line, 100);
  if (expected < 0) {
    std::optional<std::string> invalid;
    try {
      CountConnect(log_);
    } catch (const InvalidLogLine& thrown) {
      invalid = thrown.Line();
    }
    // The optional stays empty if nothing is thrown, so this checks both that CountConnect stopped
    // and that the exception carries the whole login line.
    EXPECT_EQ(invalid, line) << "\"" << line << "\"";
    EXPECT_EQ(AllHours(), 0);
    return;
  }
  CountConnect(log_);
  for (int h = 0; h < 24; ++h) EXPECT_EQ(Hour(h), h == expected ? 1 : 0) << "hour " << h;
}

// The hour is read from columns 7 and 8 as a number that may have a leading blank, a sign or a "$"
// for hexadecimal: "$A" is 10 and "+5" is 5. A trailing blank as in "5 " makes it invalid, and so
// does 25, while 24 counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Hours, HourOfCall,
    ::testing::Values(HourCase{" 1-05  9:00 ANSWER 2400", 9}, HourCase{" 1-05 10:00 ANSWER 2400", 10},
                      HourCase{" 1-05 23:59 ANSWER 2400", 23}, HourCase{" 1-05 00:10 ANSWER 2400", 0},
                      HourCase{" 1-05  0:10 ANSWER 2400", 0}, HourCase{" 1-05 24:10 ANSWER 2400", 0},
                      HourCase{" 1-05 +5:00 ANSWER 2400", 5}, HourCase{" 1-05 $A:00 ANSWER 2400", 10},
                      HourCase{" 1-05 25:00 ANSWER 2400", -1}, HourCase{" 1-05 99:00 ANSWER 2400", -1},
                      HourCase{" 1-05 -1:00 ANSWER 2400", -1}, HourCase{" 1-05 1x:00 ANSWER 2400", -1},
                      HourCase{" 1-05 5 :00 ANSWER 2400", -1}, HourCase{" 1-05   :00 ANSWER 2400", -1},
                      HourCase{" 1-05 ", -1}, HourCase{"", -1}));

TEST_F(CallTest, TheUnrewrittenMidnightOfTheFirstDatedLineCountsAsHour0) {
  Start({Answer(" 1-05 24:10", "2400"), Pass(" 1-05 24:10"), At15(" 1-05 24:11", "x")});
  ReadAll();
  EXPECT_EQ(Hour(0), 1);
  EXPECT_EQ(Speed(7), 1);
}

// ---- CountTransfers on single lines --------------------------------------

struct TransferCase {
  std::string line;
  std::size_t protocol;  // where the counts go
  int sent;
  int received;
};

class SingleTransferLine : public CallTest, public ::testing::WithParamInterface<TransferCase> {};

// Opens an empty log and puts the line straight into the buffer, so what is counted comes from
// that line alone. The loop goes over all 28 protocols to show that no other one got a count; for
// protocol 0 each must stay at zero.
TEST_P(SingleTransferLine, AddsItsFilesToTheProtocolByDirection) {
  Start({});
  log_.LineBuffer = GetParam().line;
  CountTransfers(log_, Protocols());
  for (std::size_t p = 1; p <= 28; ++p) {
    EXPECT_EQ(Sent(p), p == GetParam().protocol ? GetParam().sent : 0) << "protocol " << p;
    EXPECT_EQ(Received(p), p == GetParam().protocol ? GetParam().received : 0) << "protocol " << p;
  }
  EXPECT_EQ(Buffer(), GetParam().line.substr(0, 80));
}

const std::string kT = " 1-05 10:05   ";  // up to column 14

// The count is the text between the first "X:" and "FILES", and it goes to each direction the line
// names: "TX: 3 FILES RX:" gives 3 sent and 3 received. An extra blank before the number is
// accepted, but a second one after it is not. Without "FILES" in the buffer a direction counts one
// file, as where "FILES" would start at column 87.
INSTANTIATE_TEST_SUITE_P(
    Lines, SingleTransferLine,
    ::testing::Values(
        TransferCase{kT + "ZMODEM TX: a.zip", kZmodem, 1, 0}, TransferCase{kT + "ZMODEM RX: a.zip", kZmodem, 0, 1},
        TransferCase{kT + "ZMODEM TX: a RX: b", kZmodem, 1, 1}, TransferCase{kT + "ZMODEM done", kZmodem, 0, 0},
        TransferCase{kT + "ZMODEM TX: 3 FILES", kZmodem, 3, 0},
        TransferCase{kT + "ZMODEM RX: 12 FILES", kZmodem, 0, 12},
        TransferCase{kT + "ZMODEM TX:  3 FILES", kZmodem, 3, 0},
        TransferCase{kT + "ZMODEM TX: -2 FILES", kZmodem, -2, 0},
        TransferCase{kT + "ZMODEM TX: 3 FILES RX:", kZmodem, 3, 3},
        TransferCase{kT + "ZMODEM TX: $10 FILES", kZmodem, 16, 0},
        // Bad counts add nothing.
        TransferCase{kT + "ZMODEM TX: RX: 3 FILES", kZmodem, 0, 0},  // the first "X:" is that of "TX:"
        TransferCase{kT + "ZMODEM TX: 3x FILES", kZmodem, 0, 0},
        TransferCase{kT + "ZMODEM TX: 3  FILES", kZmodem, 0, 0}, TransferCase{kT + "ZMODEM TX:  FILES", kZmodem, 0, 0},
        TransferCase{kT + "ZMODEM TX:FILES", kZmodem, 0, 0}, TransferCase{kT + "ZMODEM 3 FILES", kZmodem, 0, 0},
        TransferCase{kT + "ZMODEM FILES TX: 3", kZmodem, 0, 0},
        // Counts beyond 16 bits are held at the limit.
        TransferCase{kT + "ZMODEM TX: 40000 FILES", kZmodem, 32767, 0},
        TransferCase{kT + "ZMODEM RX: -99999 FILES", kZmodem, 0, -32768},
        TransferCase{kT + "ZMODEM RX: 99999999999999999999999 FILES", kZmodem, 0, 32767},
        // Beyond column 80 nothing is seen.
        TransferCase{kT + "ZMODEM" + std::string(70, ' ') + "TX: a", kZmodem, 0, 0},
        TransferCase{kT + "ZMODEM TX: 5" + std::string(60, ' ') + "FILES", kZmodem, 1, 0},
        // The protocol named at column 15, case and all; a longer word matches too.
        TransferCase{kT + "XMODEM TX: a", kXmodem, 1, 0}, TransferCase{kT + "YMDM-G RX: a", kYmdmG, 0, 1},
        TransferCase{kT + "ZMODEMX TX: a", kZmodem, 1, 0}, TransferCase{kT + "zmodem TX: a", 0, 0, 0},
        TransferCase{kT + "  ZMODEM TX: a", 0, 0, 0}, TransferCase{" 1-05 10:05 ZMODEM TX: a", 0, 0, 0},
        // "LOG" not first at the column after the name: a single line.
        TransferCase{kT + "ZMODEM  LOG TX: a", kZmodem, 1, 0}));

// Here the file counts fit in 16 bits but the sums do not: 32000 + 1000 is held at 32767 and
// -32000 - 1000 at -32768 instead of wrapping round.
TEST_F(CallTest, FileCountsHoldTheCounterAtItsLimits) {
  Start({});
  days_.CurrentDay.Transfers[kZmodem - 1].Sent = 32000;
  days_.CurrentDay.Transfers[kZmodem - 1].Received = -32000;
  log_.LineBuffer = kT + "ZMODEM TX: 1000 FILES";
  CountTransfers(log_, Protocols());
  log_.LineBuffer = kT + "ZMODEM RX: -1000 FILES";
  CountTransfers(log_, Protocols());
  EXPECT_EQ(Sent(kZmodem), 32767);
  EXPECT_EQ(Received(kZmodem), -32768);
}

// The result is the index plus 1. Both names fit the first line, and index 3 wins over the longer
// name at index 5, giving 4. The 14 characters of kT leave nothing at column 15, where an empty
// name must not count as a match.
TEST(ProtocolMatcherTest, TheLowerIndexWinsAndEmptyNamesNeverMatch) {
  ProtocolTable table{};
  table[3] = "ZMOD";
  table[5] = "ZMODEM";
  const ProtocolMatcher matcher(table);
  EXPECT_EQ(matcher.Match(kT + "ZMODEM TX: a"), 4u);
  EXPECT_EQ(matcher.Match(kT + "ZMO"), 0u);
  EXPECT_EQ(matcher.Match(kT), 0u);
  EXPECT_EQ(matcher.Match(""), 0u);
}

// A one-character name must match whatever follows it, even the end of the line, while "YM" and
// "YX" need their second character to be told apart. "\xE9T" covers a first byte above 127, which
// is negative where char is signed. In the last case "Z" is at column 14, so column 15 holds "M".
TEST(ProtocolMatcherTest, NamesOfOneOrTwoCharactersAndLinesEndingInTheName) {
  ProtocolTable table{};
  table[0] = "Z";
  table[1] = "YM";
  table[2] = "YX";
  table[3] = "\xE9T";
  struct Case {
    std::string line;
    std::size_t protocol;
  };
  const Case cases[] = {
      {kT + "Z", 1},    {kT + "ZA", 1},          {kT + "YM", 2},         {kT + "YX RX: a", 3},
      {kT + "Y", 0},    {kT + "YA", 0},          {kT + "ym", 0},         {kT + "\xE9T TX: a", 4},
      {kT + "\xE9", 0}, {kT + "\xE9t TX: a", 0}, {" 1-05 10:05  ZM", 0},
  };
  const ProtocolMatcher matcher(table);
  for (const Case& c : cases) EXPECT_EQ(matcher.Match(c.line), c.protocol) << c.line;
}

// ---- Transfer blocks -----------------------------------------------------

const Lines kBlock = {
    kT + "ZMODEM LOG TX: opening",  // the opening line itself is not counted
    " 1-05 10:06   TX: a.zip",     " 1-05 10:07   RX: b.zip",     " 1-05 10:08   TX: c RX: d",
    " 1-05 10:09   nothing here",  Answer(" 1-05 10:10", "2400"), Pass(" 1-05 10:10"),
    " 1-05 10:11   TX: 7 FILES",  // one file per line inside a block
};

TEST_F(CallTest, AClosedBlockCountsEachLineUpToTheClosingOne) {
  Lines lines = kBlock;
  lines.push_back(kT + "ZMODEM TX: 5 FILES end");
  lines.push_back(" 1-05 10:13   TX: after");
  Start(lines);
  CountTransfers(log_, Protocols());
  // The lines with a.zip, c and 7 FILES give one each, and the closing line adds one more: its "5
  // FILES" counts as one file, like a line within the block.
  EXPECT_EQ(Sent(kZmodem), 4);
  EXPECT_EQ(Received(kZmodem), 2);
  // The closing line stays in the buffer and the line after it is still unread. The ANSWER and
  // password lines were read as lines of the block and started no login.
  EXPECT_EQ(Buffer(), kT + "ZMODEM TX: 5 FILES end");
  EXPECT_EQ(NextLine(), " 1-05 10:13   TX: after");
  EXPECT_FALSE(log_.LoggedIn);
}

TEST_F(CallTest, ABlockNeverClosedRunsToTheEndOfTheLog) {
  Start(kBlock);
  CountTransfers(log_, Protocols());
  EXPECT_EQ(Sent(kZmodem), 3);
  EXPECT_EQ(Received(kZmodem), 2);
  EXPECT_TRUE(AtEnd());
  EXPECT_EQ(Buffer(), kBlock.back());
}

// The column of "LOG" depends on the length of the name: 22 after the six characters of "ZMODEM",
// 23 after the seven of "HS/LINK". The second HS/LINK line closes the block without a direction,
// so it adds nothing, and b is left unread.
TEST_F(CallTest, TheBlockOpensAtTheColumnAfterTheProtocolsOwnName) {
  Start({kT + "HS/LINK LOG", " 1-05 10:06   RX: a", kT + "HS/LINK end", " 1-05 10:07   RX: b"});
  CountTransfers(log_, Protocols());
  EXPECT_EQ(Received(kHsLink), 1);
  EXPECT_EQ(Buffer(), kT + "HS/LINK end");
}

TEST_F(CallTest, TheReadLoopGivesEveryLineToTheRightTests) {
  Start({
      Answer(" 1-05 10:00", "2400"),
      Pass(" 1-05 10:00"),
      kT + "ZMODEM LOG",
      Answer(" 1-05 10:02", "9600"),  // inside the block: no login
      Pass(" 1-05 10:02"),
      Discon(" 1-05 10:03"),  // inside the block: the call goes on
      " 1-05 10:04   TX: a",
      kT + "ZMODEM end",
      kT + "XMODEM RX: b",  // still in the call
      Discon(" 1-05 10:07"),
      kT + "XMODEM RX: c",  // outside a call: not counted
      Answer(" 1-05 11:09", "14400"),
      Pass(" 1-05 11:09"),
      kT + "ZMODEM TX: 2 FILES",
      Discon(" 1-05 11:11"),
  });
  // Sent for ZMODEM is 1 from the line in the block plus 2 from the later FILES line, which is in
  // the buffer already when the 14400 login is found. The XMODEM line after the second DISCONNECT
  // is passed over inside FindNextLogin, so CountTransfers does not see it.
  ReadAll();
  EXPECT_EQ(Speed(7), 1);
  EXPECT_EQ(Speed(2), 1);
  EXPECT_EQ(AllConnects(), 2);
  EXPECT_EQ(Hour(10), 1);
  EXPECT_EQ(Hour(11), 1);
  EXPECT_EQ(Sent(kZmodem), 3);
  EXPECT_EQ(Received(kZmodem), 0);
  EXPECT_EQ(Received(kXmodem), 1);
}

// The mark that a waiting line holds no listed speed belongs to that line:
// any line set in its place, the same text again included, is looked at anew.
TEST(WaitingLogin, SettingALineClearsItsCheckedMark) {
  // In the read loop a mark left over from an earlier line would keep a new call from being looked
  // at and counted, so Set must drop it. Clear drops it too and puts End back to 0.
  WaitingLogin login;
  EXPECT_TRUE(login.Empty());
  EXPECT_FALSE(login.Checked());
  login.Set(" 1-05 10:00 ANSWER 2000", 25);
  login.MarkChecked();
  EXPECT_TRUE(login.Checked());
  login.Set(" 1-05 10:00 ANSWER 2000", 25);
  EXPECT_FALSE(login.Checked());
  EXPECT_EQ(login.End(), 25u);
  login.MarkChecked();
  login.Clear();
  EXPECT_TRUE(login.Empty());
  EXPECT_EQ(login.End(), 0u);
  EXPECT_FALSE(login.Checked());
}

}  // namespace
}  // namespace qz::logtest
