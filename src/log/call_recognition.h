// What the log lines mean: answered calls whose caller passed the password
// prompt (counted by connect speed and hour), and file transfers (counted by
// protocol and direction). Every line is read through ReadLogLine.
//
// The columns of a log line that are tested:
//   13-18  event word: "ANSWER", "CONNEC" or "DISCON"
//   15     "PASS" on a password line, or a protocol name on a transfer line
//   20     the connect speed on an "ANSWER" line
//   16 + length of the protocol name: "LOG", opening a transfer block
//   anywhere: "TX:", "RX:", "X:", "FILES"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "log/log_reading.h"
#include "log/protocol_matcher.h"
#include "stats/day_record.h"
#include "stats/day_table.h"

namespace qz {

// Reads on until a logged-in call or the end of the log; at least one line.
void FindNextLogin(LogState& log, DayState& days);

// Goes on with the pass that the point's run left when its log ended, as that
// pass would have gone on had the log then been longer, as far as the login
// scan or the transfer block it was in. The log stands at the point's offset
// and the loop state is the point's. True when the pass was in its login scan
// (or password search), which has now returned, so that CountConnect and
// CountTransfers finish the pass; false when the pass is over (a transfer
// block) or had not begun (a pass start).
bool FinishInterruptedScan(LogState& log, DayState& days, const ProtocolMatcher& protocols, const ReadPoint& point);

// Takes, unless one is taken, the point where a pass begins with the line in
// LineBuffer, in the given state (not kNone).
void NotePassStart(LogState& log, const DayState& days, EndPointState state);

// The password search after an "ANSWER" line: the line itself or one of the
// three after it must carry "PASS" first at column 15.
void CheckPassword(LogState& log, DayState& days);

// Counts the waiting call by speed and hour when its speed is a listed one.
void CountConnect(LogState& log, DayRecord& day);

// Counts the hour at columns 7-8 of the line; an hour that is no number, or
// lies outside 0 to 23 (24 counts as 0), stops the run with code 34.
void CountHour(std::string_view line, DayRecord& day);

// Counts the files of a protocol line in LineBuffer, and of the lines of the
// transfer block it opens.
void CountTransfers(LogState& log, DayState& days, const ProtocolMatcher& protocols);

// The index 1 to 28 of the first protocol named at column 15, or 0.
std::size_t MatchProtocol(std::string_view line, const ProtocolMatcher& protocols);

// Adds the count to Sent for a line with "TX:" and to Received for "RX:".
void AddTransfers(std::string_view line, DayRecord& day, std::int64_t count, std::size_t protocol);

}  // namespace qz
