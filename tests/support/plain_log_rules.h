// The log rules of src/log/line_rules.h, in its order, written the plain
// way, straight from the rule and with no shortcut: which lines are dated,
// the midnight rewrite and the day of a line (in place of the last-date
// cache and the eight-character test of OnLastDate), the event word (in
// place of the six characters compared as one number), the password line,
// the connect speed (in place of the ten speeds compared at once), the hour,
// the protocol (in place of the first-two-characters filter), the opening
// and closing of a transfer block, the transfer directions (in place of the
// block search for "TX:" and "RX:") and the files of a transfer line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/protocol_table.h"
#include "log/line_rules.h"
#include "log/log_line.h"
#include "stats/day_number.h"
#include "stats/day_record.h"
#include "stats/day_table.h"
#include "support/plain_text_rules.h"
#include "text/number.h"

namespace qz::plain {

// A dated line has its first "-" at column 3.
inline bool IsDatedLine(std::string_view line) { return line.find('-') == 2; }

// An hour "24" at columns 7-8 becomes " 0".
inline std::string NormaliseMidnight(std::string_view line) {
  std::string text(line);
  if (text.size() >= 8 && text.substr(6, 2) == "24") text.replace(6, 2, " 0");
  return text;
}

// What ReadLogLine does with one line, the slow way: the midnight rewrite,
// the day number worked out afresh, the day moved on (AdvanceDay changes
// nothing for a day that is not later), and the stamp of a dated line with
// a date kept as the current day's.
inline std::string ReadLogLine(std::string_view read, DayState& days) {
  std::string line = NormaliseMidnight(read.substr(0, kLogLineWidth));
  std::int32_t day = DayNumber(line);
  AdvanceDay(day, days);
  if (IsDatedLine(line) && day != 0) days.CurrentDay.Stamp = std::string_view(line).substr(0, StampText::kCapacity);
  return line;
}

// "ANSWER" at columns 13-18 begins a call; "CONNEC" or "DISCON" there ends one.
inline LineEvent EventOf(std::string_view line) {
  std::string_view word = line.size() >= 18 ? line.substr(12, 6) : std::string_view();
  if (word == "ANSWER") return LineEvent::kAnswer;
  if (word == "CONNEC" || word == "DISCON") return LineEvent::kCallEnd;
  return LineEvent::kNone;
}

// "PASS" is first at column 15.
inline bool HasPassword(std::string_view line) { return FirstAt(line, "PASS", 15); }

// The index 0 to 9 in kSpeedList of the first speed, in list order, that is
// first at column 20; kSpeedCount when none is.
inline std::size_t SpeedOf(std::string_view line) {
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    if (FirstAt(line, kSpeedList[i], 20)) return i;
  }
  return kSpeedCount;
}

// True when the hour at columns 7-8 converts to 0 to 24 (24 counts as 0).
inline bool HourCounts(std::string_view line) {
  std::int64_t hour = 0;
  bool valid = line.size() >= 7 && ConvertNumber(line.substr(6, 2), hour);
  return valid && hour >= 0 && hour <= 24;
}

// The index 1 to 28 of the first non-empty name standing at column 15, or 0.
inline std::size_t MatchProtocol(std::string_view line, const ProtocolTable& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string_view name = names[i].View();
    if (!name.empty() && line.size() >= 14 && line.substr(14, name.size()) == name) return i + 1;
  }
  return 0;
}

// "LOG" is first at the column after the name and a blank.
inline bool OpensBlock(std::string_view line, std::string_view name) {
  return FirstAt(line, "LOG", 15 + name.size() + 1);
}

// The name is first at column 15.
inline bool ClosesBlock(std::string_view line, std::string_view name) { return FirstAt(line, name, 15); }

inline bool HoldsSent(std::string_view line) { return line.find("TX:") != std::string_view::npos; }
inline bool HoldsReceived(std::string_view line) { return line.find("RX:") != std::string_view::npos; }

// 1 without "FILES"; else the number that fills what lies between the blank
// after the first "X:" and the blank before the first "FILES", or 0.
inline std::int64_t FilesOf(std::string_view line) {
  std::size_t files = line.find("FILES");
  if (files == std::string_view::npos) return 1;
  std::size_t x = line.find("X:");
  if (x == std::string_view::npos || files < x + 4) return 0;
  std::int64_t count = 0;
  return ConvertNumber(line.substr(x + 3, files - 1 - (x + 3)), count) ? count : 0;
}

}  // namespace qz::plain
