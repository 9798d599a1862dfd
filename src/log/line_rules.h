// What one log line is, rule by rule: each rule a function of the line alone
// (the day of a line also of the last date read, which only saves working it
// out again). The read loop (log/log_pass.h) asks them; they change nothing
// else. They stand in the order of the plain model that the tests and the log
// fuzz target compare them with, tests/support/plain_log_rules.h, so that the
// two read side by side:
//
//   here                             plain model
//   IsDatedLine                      IsDatedLine
//   NormaliseMidnight                NormaliseMidnight
//   LastDate, DayOfLine, OnLastDate, ReadLogLine (of which these are the day
//     StampOf                          and the stamp of a line)
//   EventOf                          EventOf
//   HasPassword                      HasPassword
//   SpeedOf                          SpeedOf
//   HourCounts                       HourCounts
//   ProtocolMatcher::Match           MatchProtocol
//   OpensBlock, ClosesBlock          OpensBlock, ClosesBlock
//   FindDirections                   HoldsSent, HoldsReceived
//   FilesOf                          FilesOf
//
// The columns of a log line that are tested:
//   1-5    month, "-" and day; 7-8 the hour
//   13-18  event word: "ANSWER", "CONNEC" or "DISCON"
//   15     "PASS" on a password line, or a protocol name on a transfer line
//   20     the connect speed on an "ANSWER" line
//   16 + length of the protocol name: "LOG", opening a transfer block
//   anywhere: "TX:", "RX:", "X:", "FILES"
//
// The rules asked of nearly every line are here in the header, so that the
// read loop has them inlined; the rest, asked once a call, are in the .cpp.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "log/log_line.h"
#include "log/protocol_matcher.h"
#include "stats/day_record.h"
#include "text/byte_lanes.h"
#include "text/char_loads.h"
#include "text/columns.h"

namespace qz {

// ---- The date and the day -------------------------------------------------

// True when the line's first "-" is its third character.
inline bool IsDatedLine(std::string_view line) {
  return line.size() >= 3 && line[2] == '-' && line[0] != '-' && line[1] != '-';
}

// Rewrites an hour "24" at columns 7-8 as " 0"; the date stays.
inline void NormaliseMidnight(LineHolder& line) {
  std::string_view text = line.View();
  if (text.size() >= 8 && text[6] == '2' && text[7] == '4') {
    LogLine& own = line.Own();
    own.SetAt(7, ' ');
    own.SetAt(8, '0');
  }
}

// A copy of the line as the reader holds it once read: cut to the line width,
// an hour "24" rewritten.
inline LogLine NormalisedLine(std::string_view line) {
  LineHolder holder;
  holder = line;
  NormaliseMidnight(holder);
  return LogLine(holder.View());
}

// The day number of the last dated line read with the month, "-" and day it
// was read from (its first five characters): the lines of one day share them,
// so their day number is not worked out again for every line. Working it out
// for every line (and so without OnLastDate, which rests on this) made the
// first run of the 400 MB benchmark log (scripts/bench.sh 400) 45 % slower
// (0.207 s against 0.143 s). Invariant: Prefix is the head of a dated line
// (its third character "-", neither of the first two) and Day that line's
// DayNumber, which depends on nothing else: Remember, the one way to set it,
// checks the line. It starts as a dated line of NUL bytes, which has no
// valid date, would leave it.
inline constexpr std::size_t kDatePrefixLength = 5;
class LastDate {
 public:
  // The first five characters of the line, as HeadOf reads them.
  std::uint64_t Prefix() const { return prefix_; }
  std::int32_t Day() const { return day_; }

  // Keeps a dated line's first five characters and its day number.
  void Remember(std::string_view line, std::int32_t day) {
    assert(line.size() >= kDatePrefixLength && IsDatedLine(line));
    prefix_ = HeadOf<kDatePrefixLength>(line);
    day_ = day;
  }

 private:
  std::uint64_t prefix_ = HeadPattern({0, 0, '-', 0, 0, 0, 0, 0});
  std::int32_t day_ = 0;
};

// DayOfLine for a line without the last dated line's month and day.
std::int32_t NewDayOfLine(std::string_view line, bool dated, LastDate& last);

// The day number of a line, with `dated` from IsDatedLine. The lines of one
// day share the month and day in front of column 6, so a dated line with the
// same five characters as the last one has its day number without working it
// out again.
inline std::int32_t DayOfLine(std::string_view line, bool dated, LastDate& last) {
  dated = dated && line.size() >= kDatePrefixLength;
  if (dated && HeadOf<kDatePrefixLength>(line) == last.Prefix()) return last.Day();
  return NewDayOfLine(line, dated, last);
}

// True for the usual line: one with the month and day of the last dated line
// and an hour other than "24", which is dated, has that line's day number and
// needs no rewriting. Its first eight characters show all of that: the five
// of the cached prefix make it dated with the same day number (see
// LastDate), and columns 7-8 are the only ones the midnight rewrite looks at.
// The first run of the 400 MB benchmark log (scripts/bench.sh 400) is 3 %
// slower when every line goes the way of NormaliseMidnight, IsDatedLine and
// DayOfLine instead.
inline bool OnLastDate(std::string_view line, const LastDate& last) {
  constexpr std::uint64_t kPrefixMask = HeadPattern({255, 255, 255, 255, 255, 0, 0, 0});
  constexpr std::uint64_t kHourMask = HeadPattern({0, 0, 0, 0, 0, 0, 255, 255});
  constexpr std::uint64_t kMidnightHour = HeadPattern({0, 0, 0, 0, 0, 0, '2', '4'});
  if (line.size() < kHeadLength) return false;
  std::uint64_t head = HeadOf(line);
  return (head & kPrefixMask) == last.Prefix() && (head & kHourMask) != kMidnightHour;
}

// The stamp of a line: its first 11 characters, or all of a shorter one.
inline std::string_view StampOf(std::string_view line) {
  return {line.data(), line.size() < StampText::kCapacity ? line.size() : StampText::kCapacity};
}

// ---- The call -------------------------------------------------------------

inline constexpr std::size_t kEventColumn = 13;
inline constexpr std::size_t kEventLength = 6;
inline constexpr std::size_t kPasswordColumn = 15;
inline constexpr std::size_t kSpeedColumn = 20;
inline constexpr std::size_t kHourColumn = 7;

// What the event word at columns 13-18 says: "ANSWER" begins a call, and
// "CONNEC" or "DISCON" ends one.
enum class LineEvent : std::uint8_t { kNone, kAnswer, kCallEnd };

// The event word as one number, 0 for a line too short to hold one. Every
// line outside a call is tested for three words; as numbers, equal exactly
// when the six characters are, each test is one compare. Three text compares
// in its place cost 1 % of the first run of the 400 MB benchmark log
// (scripts/bench.sh 400), within its noise: kept because the three tests
// read as one.
inline std::uint64_t EventWord(std::string_view line) {
  if (line.size() < kEventColumn - 1 + kEventLength) return 0;
  return HeadOf<kEventLength>(line.substr(kEventColumn - 1));
}

constexpr std::uint64_t EventPattern(const char (&word)[kEventLength + 1]) {
  std::array<unsigned char, kHeadLength> bytes{};
  for (std::size_t i = 0; i < kEventLength; ++i) bytes[i] = static_cast<unsigned char>(word[i]);
  return HeadPattern(bytes);
}

inline constexpr std::uint64_t kAnswerWord = EventPattern("ANSWER");
inline constexpr std::uint64_t kConnectWord = EventPattern("CONNEC");
inline constexpr std::uint64_t kDisconnectWord = EventPattern("DISCON");

inline LineEvent EventOf(std::string_view line) {
  const std::uint64_t word = EventWord(line);
  if (word == kAnswerWord) return LineEvent::kAnswer;
  if (word == kConnectWord || word == kDisconnectWord) return LineEvent::kCallEnd;
  return LineEvent::kNone;
}

// A password line: "PASS" first at column 15.
inline bool HasPassword(std::string_view line) { return FirstAt(line, "PASS", kPasswordColumn); }

// The index in kSpeedList of the first listed speed, in list order, that is
// first at column 20; kSpeedCount when none is.
std::size_t SpeedOf(std::string_view line);

// True when the hour at columns 7-8 is a number 0 to 23, or 24 (the
// unnormalised midnight of a first dated line), with the hour, 24 as 0.
bool HourCounts(std::string_view line, std::size_t& hour);

// ---- The transfers --------------------------------------------------------
// The protocol a line names at column 15 is ProtocolMatcher::Match's.

// A protocol line that opens a transfer block: "LOG" first at the column
// after the protocol's name and a blank.
inline bool OpensBlock(std::string_view line, std::string_view name) {
  return FirstAt(line, "LOG", kProtocolColumn + 1 + name.size());
}

// The line that closes a transfer block: the block's protocol name first at
// column 15.
inline bool ClosesBlock(std::string_view line, std::string_view name) { return FirstAt(line, name, kProtocolColumn); }

// Whether the line holds "TX:" and whether it holds "RX:". Every line of a
// transfer block is tested for both, so the line is gone through once, 16
// starting places a step, for both texts at once; a byte-by-byte search
// made the first run of the 400 MB benchmark log (scripts/bench.sh 400) 22 %
// slower (0.175 s against 0.143 s). A line shorter than one step is searched
// byte by byte.
struct Directions {
  bool Sent = false;
  bool Received = false;
};

inline Directions FindDirections(std::string_view line) {
  const char* text = line.data();
  std::size_t size = line.size();
  // Sixteen starting places a step; the last step is moved back to end at
  // the line's end, overlapping the one before it.
  constexpr std::size_t kReach = kLaneBlock + 2;
  if (size >= kReach) {
    std::uint32_t sent = 0;
    std::uint32_t received = 0;
    for (std::size_t at = 0;; at += kLaneBlock) {
      at = std::min(at, size - kReach);
      sent |= ThreeByteLanes(text + at, 'T', 'X', ':');
      received |= ThreeByteLanes(text + at, 'R', 'X', ':');
      if (at == size - kReach) break;
    }
    return {sent != 0, received != 0};
  }
  Directions found;
  for (std::size_t at = 0; at + 3 <= size; ++at) {
    if (text[at + 1] != 'X' || text[at + 2] != ':') continue;
    if (text[at] == 'T') found.Sent = true;
    if (text[at] == 'R') found.Received = true;
  }
  return found;
}

// The files a protocol line that opens no block counts in each direction it
// shows: 1 for a line without "FILES"; else the number between the blank
// after the first "X:" and the blank before the first "FILES", or 0 when no
// number stands there.
std::int64_t FilesOf(std::string_view line);

}  // namespace qz
