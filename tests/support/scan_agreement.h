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

#include "log/invalid_log_line.h"
#include "log/line_rules.h"
#include "log/log_pass.h"
#include "log/protocol_matcher.h"
#include "support/plain_log_rules.h"
#include "support/record_difference.h"
#include "text/columns.h"
#include "text/compare.h"

namespace qz::plain {

inline std::string Quoted(std::string_view line) { return "\"" + std::string(line) + "\""; }

// The position tests of one line: its event word, "PASS" at column 15, the
// protocol named at column 15, "LOG" after a name of every length, and each
// name of the table closing a block.
inline std::string PositionDisagreement(std::string_view line, const ProtocolMatcher& matcher,
                                        const ProtocolTable& names) {
  if (qz::EventOf(line) != EventOf(line)) return "event word of " + Quoted(line);
  if (qz::HasPassword(line) != HasPassword(line)) return "\"PASS\" first at 15 in " + Quoted(line);
  std::size_t fast = matcher.Match(line);
  std::size_t plain = MatchProtocol(line, names);
  if (fast != plain)
    return "protocol " + std::to_string(fast) + " against " + std::to_string(plain) + " in " + Quoted(line);
  for (std::size_t length = 1; length <= ProtocolName::kCapacity; ++length) {
    const std::string name(length, 'N');
    if (qz::OpensBlock(line, name) != OpensBlock(line, name)) {
      return "\"LOG\" first at " + std::to_string(16 + length) + " in " + Quoted(line);
    }
  }
  for (const ProtocolName& name : names) {
    if (qz::ClosesBlock(line, name.View()) != ClosesBlock(line, name.View())) {
      return "block of " + Quoted(name.View()) + " closed by " + Quoted(line);
    }
  }
  return "";
}

// The directions of one transfer line, and the files it counts.
inline std::string TransferDisagreement(std::string_view line) {
  Directions directions = FindDirections(line);
  if (directions.Sent != HoldsSent(line) || directions.Received != HoldsReceived(line)) {
    return "directions of " + Quoted(line);
  }
  if (qz::FilesOf(line) != FilesOf(line)) return "files of " + Quoted(line);
  return "";
}

// The connect speed of a waiting ANSWER line, as CountConnect counts it: the
// speed and its hour, nothing at all, or the stop for an hour that is none.
inline std::string ConnectDisagreement(std::string_view line) {
  if (qz::SpeedOf(line) != SpeedOf(line)) return "speed of " + Quoted(line);
  std::size_t hour_counted = 0;
  if (qz::HourCounts(line, hour_counted) != HourCounts(line)) return "hour of " + Quoted(line);
  auto days = std::make_unique<DayState>();
  LogPass pass(*days);
  pass.LoginLine.Set(line, line.size());
  bool stopped = false;
  try {
    qz::CountConnect(pass);
  } catch (const InvalidLogLine&) {
    stopped = true;
  }
  const DayRecord& day = days->CurrentDay;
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
  if (!stops && pass.LoginLine.View() != waiting) return "the waiting line after " + Quoted(line);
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
  if (found.empty()) found = TransferDisagreement(line);
  if (found.empty()) found = ConnectDisagreement(line);
  return found;
}

// Every line of an open log read with ReadLogLine against the plain rules
// from the day state the pass holds, the file's bytes cut into lines the
// plain way: each line as LineBuffer holds it, the end test, and the whole
// day state.
inline std::string ReadingDisagreement(LogPass& pass, std::string_view bytes) {
  std::vector<std::string> lines = Lines(bytes, kLogLineWidth);
  auto plain_days = std::make_unique<DayState>(pass.Days);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string where = "line " + std::to_string(i + 1) + " " + Quoted(lines[i]) + ": ";
    if (pass.File->AtEnd()) return where + "the log ended before it";
    qz::ReadLogLine(pass);
    std::string line = ReadLogLine(lines[i], *plain_days);
    if (pass.LineBuffer.View() != line) return where + "read as " + Quoted(pass.LineBuffer.View());
    std::string difference = testing::DayStateDifference(pass.Days, *plain_days);
    if (!difference.empty()) return where + difference;
  }
  if (!pass.File->AtEnd()) return "the log goes on after line " + std::to_string(lines.size());
  return "";
}

}  // namespace qz::plain
