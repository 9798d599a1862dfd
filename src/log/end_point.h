// Where the read loop stands when the log ends: the point (log/read_point.h)
// that a later run goes on from, as one run over the longer log would have
// gone on. Each read of the loop that may meet the end notes the point of a
// read due after the end, or, when the last line is unfinished, the point of
// the read that gave it, so that the line is read again once whole. The notes
// lie off the path of the usual line: each follows a test for the end that the
// loop makes anyway, or a line that is rare (an ANSWER line, a transfer
// block's opening).
//
// The phases of a pass, and how a line moves it on (log/log_pass.cpp):
//
//   phase            the loop                   the line read there
//   kPassStart       begins a pass with the     "ANSWER": the password search begins
//                    line held (FindNextLogin)  (kPasswordSearch); "CONNEC", "DISCON":
//                                               no caller is logged in; then kLoginScan
//   kLoginScan       reads the next line        with a caller logged in, ends the scan:
//                    (ScanReadsOn)              the pass counts the call and the line's
//                                               transfers, a line that opens a block
//                                               going to kTransferBlock, any other
//                                               ending the pass (kPassStart); without
//                                               one, is tested as at kPassStart
//   kPasswordSearch  reads the next of the      "PASS" at column 15 logs the caller in;
//                    three lines after the      it, or the third line, ends the search
//                    ANSWER line, Tries read    (the line of a failed search waits as
//                    (SearchPassword)           the call's), and the scan goes on
//                                               (kLoginScan)
//   kTransferBlock   reads the next line of     counts its directions; the line naming
//                    the block of Protocol      the protocol again at column 15 closes
//                    (ReadTransferBlock)        the block and ends the pass (kPassStart)
//
// The point each read leaves when the log ends with it:
//
//   read                 last line whole                  last line unfinished
//   login scan           kPassStart with that line,       kLoginScan, at that line's
//                        tentative                        start
//   password search      kPasswordSearch with the lines   kPasswordSearch, at that
//                        read; kLoginScan when the line   line's start
//                        ended the search
//   transfer block,      kTransferBlock, unless the line  kTransferBlock, at that
//   in a call            closed the block                 line's start
//   any other            kPassStart with the last line, once the loop ends
//
// A tentative point gives way to any final one the same pass takes later: a
// block that the last line opens in a call. The first final point stands.
#pragma once

#include <cstddef>

#include "log/log_pass.h"
#include "log/read_point.h"

namespace qz {

// The place of a read, as a point takes it.
struct ReadPlace {
  ReadPhase Phase;
  bool LoggedIn;
  std::size_t Tries = 0;
  std::size_t Protocol = 0;
};

// The read just made gave the log's last line, which is still being written.
inline bool LastLineUnended(LogPass& pass) { return pass.File->AtEnd() && pass.File->LastLineUnended(); }

// Takes, unless one is taken, the point where a pass begins with the line in
// LineBuffer, in the given state (not kNone).
void NotePassStart(LogPass& pass, EndPointState state);

// Takes the final point of a read at `place`, unless a final one is taken:
// the point of the read due next, or with `before_last_line`, of the read
// that gave the unfinished last line. Out of line, so that the reads that may
// take one build nothing on their way.
[[gnu::noinline, gnu::cold]] void NoteRead(LogPass& pass, ReadPlace place, bool before_last_line);

// The login scan has read the last line: the point of that read when the line
// is unfinished, else, for now, a pass that begins with the line.
[[gnu::noinline, gnu::cold]] void NoteScanEnd(LogPass& pass);

// A read of a transfer block of the protocol at the log's end. A block outside
// a call is opened only by the last line, once the log has ended; one run over
// the longer log never opens it, so it takes no point.
void NoteBlockRead(LogPass& pass, std::size_t protocol, bool before_last_line);

// A resumed run whose log has nothing new: the loop stands where it stood.
void NoteNothingNew(LogPass& pass, const ReadPoint& point);

// Once the loop has ended at the log's end: what the last pass counted is
// counted, so a call counted after the point was taken is not left waiting.
// A password search under way keeps its ANSWER line, which it has not yet
// counted.
void KeepCountedLogin(LogPass& pass);

}  // namespace qz
