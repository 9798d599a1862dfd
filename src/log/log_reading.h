// Reading the host log: finding where the analysis starts, and the one way
// every later line is read (ReadLogLine), which moves the days on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text_file.h"
#include "stats/day_record.h"
#include "stats/day_table.h"
#include "text/bounded_text.h"

namespace qz {

inline constexpr std::size_t kLogLineWidth = 80;  // characters past it are never seen
using LogLine = BoundedText<kLogLineWidth>;

// The day number of the last dated line read with the month, "-" and day it
// was read from: the lines of one day share those five characters, so their
// day number is not worked out again for every line.
struct LastDate {
  std::array<char, 5> Prefix{};
  std::int32_t Day = 0;
};

// The part of the run state that the log analysis reads and sets.
struct LogState {
  std::optional<TextFile> File;
  LogLine LineBuffer;  // the line most recently read
  LogLine LoginLine;   // the ANSWER line of the call waiting to be counted
  bool LoggedIn = false;
  LastDate Date;
};

// True when the line's first "-" is its third character.
bool IsDatedLine(std::string_view line);

// Rewrites an hour "24" at columns 7-8 as " 0"; the date stays.
void NormaliseMidnight(LogLine& line);

// Reads lines until a dated one or the end of the log; at least one.
void SkipToFirstDatedLine(LogState& log);

// With a start date given that lies before the line's stamp, the start moves
// up to that stamp.
void ClampStartStamp(std::string_view line, StampText& start_stamp, std::int32_t& start_day_number,
                     bool start_date_given);

// Leaves in LineBuffer the first line, from the one there now, whose stamp is
// not lower than the start stamp; or, when none is, the last line of the log.
void SkipToStartStamp(LogState& log, const StampText& start_stamp);

// The same for a start that is a date, aware of the turn of the year: the log
// is taken in year parts (a part begins where the date falls by more than half
// a year) and the start line is, in this order, the first line not lower than
// the start stamp in the last part that has one; else the first dated line of
// the last part when it lies 1 to 182 days after the start day; else as
// SkipToStartStamp leaves it. The log is read once and then positioned back.
void FindStartLine(LogState& log, const StampText& start_stamp, std::int32_t start_day_number);

// Reads the next line into LineBuffer, normalises it, moves the days on, and
// keeps the stamp of a dated line as the current day's stamp.
void ReadLogLine(LogState& log, DayState& days);

}  // namespace qz
