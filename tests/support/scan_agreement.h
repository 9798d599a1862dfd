// Agreement of the fast log scan with the plain rules of
// support/plain_log_rules.h, shared by the property tests and the log fuzz
// target. Each check returns where the two part, in words, or an empty text
// when they agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "log/call_recognition.h"
#include "log/log_reading.h"
#include "log/protocol_matcher.h"
#include "platform/fatal_error.h"
#include "support/plain_log_rules.h"
#include "support/record_difference.h"
#include "text/columns.h"
#include "text/compare.h"

namespace qz::plain {

inline std::string Quoted(std::string_view line) { return "\"" + std::string(line) + "\""; }

// The position tests of one line: "PASS" at column 15, "LOG" after a name of
// every length, and the protocol named at column 15.
inline std::string PositionDisagreement(std::string_view line, const ProtocolMatcher& matcher,
                                        const ProtocolTable& names) {
  if (qz::FirstAt(line, "PASS", 15) != FirstAt(line, "PASS", 15)) return "\"PASS\" first at 15 in " + Quoted(line);
  for (std::size_t length = 1; length <= ProtocolName::kCapacity; ++length) {
    if (qz::FirstAt(line, "LOG", 16 + length) != FirstAt(line, "LOG", 16 + length)) {
      return "\"LOG\" first at " + std::to_string(16 + length) + " in " + Quoted(line);
    }
  }
  std::size_t fast = qz::MatchProtocol(line, matcher);
  std::size_t plain = MatchProtocol(line, names);
  if (fast != plain)
    return "protocol " + std::to_string(fast) + " against " + std::to_string(plain) + " in " + Quoted(line);
  return "";
}

// The directions of one transfer line, as AddTransfers counts them.
inline std::string DirectionDisagreement(std::string_view line) {
  DayRecord day;
  qz::AddTransfers(line, day, 1, 1);
  bool sent = day.Transfers[0].Sent == 1;
  bool received = day.Transfers[0].Received == 1;
  if (sent != HoldsSent(line) || received != HoldsReceived(line)) return "directions of " + Quoted(line);
  return "";
}

// The connect speed of a waiting ANSWER line, as CountConnect counts it: the
// speed and its hour, nothing at all, or the stop for an hour that is none.
inline std::string ConnectDisagreement(std::string_view line) {
  LogState log;
  log.LoginLine.Set(line, line.size());
  DayRecord day;
  bool stopped = false;
  try {
    qz::CountConnect(log, day);
  } catch (const FatalError& error) {
    stopped = error.Code() == FatalErrorCode::kInvalidLogLine;
  }
  std::size_t speed = SpeedOf(line);
  DayRecord expected;
  bool stops = speed != kSpeedCount && !HourCounts(line);
  if (speed != kSpeedCount && !stops) {
    expected.ConnectsBySpeed[speed] = 1;
    std::int64_t hour = 0;
    ConvertNumber(line.substr(6, 2), hour);
    expected.CallsByHour[static_cast<std::size_t>(hour % 24)] = 1;
  }
  if (stopped != stops) return std::string(stops ? "no stop" : "a stop") + " for the hour of " + Quoted(line);
  if (!stops && day != expected) return "connect of " + Quoted(line) + ": " + testing::RecordDifference(day, expected);
  std::string_view waiting = speed != kSpeedCount ? std::string_view() : line;  // emptied once counted
  if (!stops && log.LoginLine.View() != waiting) return "the waiting line after " + Quoted(line);
  return "";
}

// The start search's order of a line's stamp against the start stamp, the
// first eight characters taken as one number (CompareText), against the
// plain byte-by-byte order.
inline std::string StampOrderDisagreement(std::string_view line, std::string_view start_stamp) {
  auto sign = [](int order) { return (order > 0) - (order < 0); };
  std::string_view stamp = StampOf(line);
  if (sign(qz::CompareText(stamp, start_stamp)) != CompareText(stamp, start_stamp)) {
    return "order of " + Quoted(stamp) + " against the start stamp " + Quoted(start_stamp);
  }
  return "";
}

// Everything above for one line.
inline std::string LineDisagreement(std::string_view line, const ProtocolMatcher& matcher, const ProtocolTable& names) {
  std::string found = PositionDisagreement(line, matcher, names);
  if (found.empty()) found = DirectionDisagreement(line);
  if (found.empty()) found = ConnectDisagreement(line);
  return found;
}

// Every line of an open log read with ReadLogLine against the plain rules
// from the same day state, the file's bytes cut into lines the plain way:
// each line as LineBuffer holds it, the end test, and the whole day state.
inline std::string ReadingDisagreement(LogState& log, std::string_view bytes, DayState start) {
  std::vector<std::string> lines = Lines(bytes, kLogLineWidth);
  auto days = std::make_unique<DayState>(start);
  auto plain_days = std::make_unique<DayState>(start);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string where = "line " + std::to_string(i + 1) + " " + Quoted(lines[i]) + ": ";
    if (log.File->AtEnd()) return where + "the log ended before it";
    qz::ReadLogLine(log, *days);
    std::string line = ReadLogLine(lines[i], *plain_days);
    if (log.LineBuffer.View() != line) return where + "read as " + Quoted(log.LineBuffer.View());
    std::string difference = testing::DayStateDifference(*days, *plain_days);
    if (!difference.empty()) return where + difference;
  }
  if (!log.File->AtEnd()) return "the log goes on after line " + std::to_string(lines.size());
  return "";
}

}  // namespace qz::plain
