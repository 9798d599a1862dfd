// Finding the line where the log analysis starts: past the lines before the
// first dated one, then by the start stamp or, for a start that is a date,
// by the date and the turn of the year.
#pragma once

#include <cstdint>
#include <string_view>

#include "log/line_rules.h"
#include "log/log_pass.h"
#include "stats/day_record.h"

namespace qz {

// True for a line a run may start at: a dated line with a valid date, the
// only kind that moves the kept stamp. Any other line may sort above every
// stamp ("=== new modem", "ATZ") and would otherwise become the start of
// every later run. `day` is the line's day number.
inline bool CanStartAt(std::string_view line, std::int32_t day) { return day != 0 && IsDatedLine(line); }

// Reads lines until a dated one or the end of the log; at least one.
void SkipToFirstDatedLine(LogPass& pass);

// With a start date given that lies before the line's stamp, the start moves
// up to that stamp.
void ClampStartStamp(std::string_view line, StampText& start_stamp, std::int32_t& start_day_number,
                     bool start_date_given);

// Leaves in LineBuffer the first line, from the one there now, that a run may
// start at (CanStartAt) and whose stamp is not lower than the start stamp; or,
// when none is, the last line of the log.
// True when such a line was found.
bool SkipToStartStamp(LogPass& pass, const StampText& start_stamp);

// The same for a start that is a date, aware of the turn of the year: the log
// is taken in year parts (a part begins where the date falls by more than half
// a year) and the start line is, in this order, the first line a run may start
// at that is not lower than the start stamp, in the last part that has one; else the first dated line of
// the last part when it lies 1 to 182 days after the start day; else as
// SkipToStartStamp leaves it. The log is read once and then positioned back.
// True when one of the first two was found.
bool FindStartLine(LogPass& pass, const StampText& start_stamp, std::int32_t start_day_number);

}  // namespace qz
