// Where the reading of the log stands for a statistics file: the place the
// resume record beside it gives the next run (log/resume_record.h), told as a
// sysop reads it, with the moments of the log lines that make it (the ANSWER
// line of the call under way, the opening line of a transfer block). The
// record keeps those lines only as places in the log, so they are read from
// the log, opened for reading alone by the link rule (platform/dos_file.h),
// and the place is the one the next run takes: FindResumePlace's, checked
// against the log as the run checks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/protocol_labels.h"
#include "config/protocol_table.h"
#include "log/resume_record.h"
#include "stats/calendar_date.h"
#include "stats/day_table.h"

namespace qz {

// A stamp of the log as a moment of the real calendar.
struct LogMoment {
  CalendarDate Date;
  std::int32_t Minute = 0;  // of the day, 0 to 1439

  friend auto operator<=>(const LogMoment&, const LogMoment&) = default;
};

enum class ReadingState : std::uint8_t {
  kUnread,          // the record, or the log it names, cannot be read: File names it
  kStartSearch,     // no place fits: the next run starts at the newest stamp
  kLogEnd,          // nothing is under way
  kInCall,          // a caller is logged in; Since: the call's ANSWER line
  kPasswordSearch,  // the password search after the ANSWER line of Since
  kTransferBlock,   // the transfer block of Protocol, opened at Since
};

struct ReadingPosition {
  ReadingState State = ReadingState::kStartSearch;
  std::string File;          // kUnread: the name that cannot be read, code page 437
  std::size_t Protocol = 0;  // kTransferBlock: 1 to 28
  std::optional<LogMoment> Since;
  std::optional<LogMoment> Reached;  // the stamp of the day reached, the table's newest
};

// A position of the state alone, and one where `file` cannot be read.
ReadingPosition ReadingIn(ReadingState state);
ReadingPosition ReadingUnread(std::string_view file);

// "unread", "start search", "log end", "call", "password search",
// "transfer block".
std::string_view ReadingStateName(ReadingState state);

// "2025-01-05 09:05".
std::string MomentText(const LogMoment& moment);

// The sentence: e.g. "inside a transfer block of ZMODEM since 2025-01-05
// 09:05"; a moment that the log did not give is left out.
std::string ReadingText(const ReadingPosition& position, const ProtocolLabels& protocols);

// A transfer block that has been open for more than 24 hours by the day
// reached: every call since its opening line is hidden from the counts.
bool BlockOpenOverADay(const ReadingPosition& position);

// The moment of a stamp (a line's first 11 characters count) that lies on or
// before the date `latest`: its month and day in the latest year that allows,
// its hour and minute from columns 7-8 and 10-11 (an hour 24 as 0). Nothing
// when the stamp holds no date or no time.
std::optional<LogMoment> MomentOfStamp(std::string_view stamp, const CalendarDate& latest);

// Where reading stands by the record for the table, whose newest day has the
// date `reached` (none when no day has one), with the host's protocol names
// where they are known (without them, a block's opening line is not looked
// for). A log that cannot be opened or read gives kUnread.
ReadingPosition FindReadingPosition(const ResumeRecord& record, const DayTable& table,
                                    const std::optional<CalendarDate>& reached,
                                    const std::optional<ProtocolTable>& protocols);

}  // namespace qz
