// Where the read loop stands when the log ends: the state a later run takes
// up to go on from that byte as one run over the longer log would have gone
// on. The loop is then always at one of four places:
//   kPassStart       a pass begins with Line, the last line read
//   kLoginScan       the login scan reads the next line; the line held gets
//                    no word test (it was the last line of a password search,
//                    or the line before an unfinished last line)
//   kPasswordSearch  the password search after the ANSWER line in LoginLine
//                    has read Tries of its three lines
//   kTransferBlock   the transfer block of protocol Protocol reads its next line
// Offset is where the next line to read begins: the end of the last whole
// line, so that a last line still being written is read again once whole.
// Line, when there is one, is the line that ends there. LoginLineEnd is where
// the line held in LoginLine ends (the offset its next line begins at), 0
// when none is held: both lines are the log's own, and a resume record keeps
// only where they lie.
#pragma once

#include <cstdint>

#include "log/log_line.h"

namespace qz {

enum class ReadPhase : std::uint8_t { kPassStart = 0, kLoginScan = 1, kPasswordSearch = 2, kTransferBlock = 3 };

inline constexpr std::uint8_t kLastReadPhase = 3;

struct ReadPoint {
  ReadPhase Phase = ReadPhase::kPassStart;
  std::uint8_t Tries = 0;     // kPasswordSearch: 0 to 2; otherwise 0
  std::uint8_t Protocol = 0;  // kTransferBlock: 1 to 28; otherwise 0
  bool LoggedIn = false;
  LogLine Line;       // kPassStart: the line the pass begins with; otherwise empty
  LogLine LoginLine;  // as the loop holds it
  std::uint64_t LoginLineEnd = 0;
  std::uint64_t Offset = 0;
  std::int32_t CurrentDayNumber = 0;

  bool operator==(const ReadPoint&) const = default;
};

// How far a point taken at the log's end is settled. A point where the login
// scan met the end is tentative: what the pass does after it (a transfer block
// in a call) may still move it. Every other point is final.
enum class EndPointState : std::uint8_t { kNone, kTentative, kFinal };

}  // namespace qz
