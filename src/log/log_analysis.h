// The log analysis of one run, from the open log to the last line counted:
// finding the start line, then the read loop with its 22-day window.
#pragma once

#include <cstdint>

#include "config/protocol_table.h"
#include "log/log_pass.h"
#include "stats/day_record.h"
#include "stats/day_table.h"

namespace qz {

// A pass begins only while the day reached lies less than 22 days past the
// start day, so a run from a kept day moves the table on by the window's
// days, each day one slot older. The start day, which the run takes up from
// slot 24, stays in the table with every day read after it only while the
// window is shorter than the table.
inline constexpr std::int32_t kReadingWindowDays = 22;
static_assert(kReadingWindowDays < static_cast<std::int32_t>(kSlotCount),
              "no day a run reads may be shifted out of the table within the run");

// How a run's reading ended. Only a run that read to the log's end leaves a
// point (LogPass::End) for the next run to go on from.
enum class ReadingEnd : std::uint8_t { kLogEnd = 0, kWindow = 1, kNoStartLine = 2 };

// Where the analysis starts: whether a start line was found, and the start
// day the window counts from.
struct LogStart {
  bool Found = false;
  std::int32_t StartDayNumber = 0;
};

// Puts the open log at the line where the analysis starts, and makes that
// line's day the current day number. A start date given with "/SD:" may move
// the start up to the log's first dated line. Without one, a start line on a
// later day than the kept day (the start day) moves the day on to it as any
// later line does. The start day returned is the one given, moved up with
// the start as above, or, when the start line lies 22 days or more after it,
// the start line's day. Found when a start line
// was found; not when the log ended first, or when the start line is its
// last line still being written (the next run then looks for the start
// again).
LogStart PositionLog(LogPass& pass, const StampText& start_stamp, std::int32_t start_day_number, bool start_date_given);

// True once the day reached lies 22 days or more past the start day.
bool WindowClosed(std::int32_t start_day_number, std::int32_t current_day_number);

// Instead of PositionLog: puts the open log at `offset` (the point's, or past
// a line feed there that belongs to the line before) with the loop state and
// the current day number of the point a previous run ended at.
void ResumeLog(LogPass& pass, const ReadPoint& point, std::uint64_t offset);

// Counts calls and transfers pass by pass until the log ends or the window
// closes; a pass that has begun always completes. With `resumed`, the pass
// that point's run left is finished first. At the log's end, LogPass::End
// is where the loop stands.
ReadingEnd ReadLogWindow(LogPass& pass, std::int32_t start_day_number, const ProtocolTable& protocols,
                         const ReadPoint* resumed = nullptr);

}  // namespace qz
