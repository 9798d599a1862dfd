// The log analysis of one run, from the open log to the last line counted:
// finding the start line, then the read loop with its 22-day window.
#pragma once

#include <cstdint>

#include "config/protocol_table.h"
#include "log/log_reading.h"
#include "stats/day_record.h"
#include "stats/day_table.h"

namespace qz {

inline constexpr std::int32_t kReadingWindowDays = 22;

// Puts the open log at the line where the analysis starts, and makes that
// line's day the current day number. A start date given with "/SD:" may move
// the start up to the log's first dated line. When the start line lies 22
// days or more after the start day, the start day becomes the start line's.
void PositionLog(LogState& log, DayState& days, StampText& start_stamp, std::int32_t& start_day_number,
                 bool start_date_given);

// True once the day reached lies 22 days or more past the start day.
bool WindowClosed(std::int32_t start_day_number, std::int32_t current_day_number);

// Counts calls and transfers pass by pass until the log ends or the window
// closes; a pass that has begun always completes.
void ReadLogWindow(LogState& log, DayState& days, std::int32_t start_day_number, const ProtocolTable& protocols);

}  // namespace qz
