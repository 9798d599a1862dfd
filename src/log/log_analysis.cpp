#include "log/log_analysis.h"

#include "log/call_recognition.h"
#include "stats/day_number.h"

namespace qz {

void PositionLog(LogState& log, DayState& days, StampText& start_stamp, std::int32_t& start_day_number,
                 bool start_date_given) {
  SkipToFirstDatedLine(log);
  ClampStartStamp(log.LineBuffer.View(), start_stamp, start_day_number, start_date_given);
  if (start_day_number == kNoDayLimit) {
    SkipToStartStamp(log, start_stamp);
  } else {
    FindStartLine(log, start_stamp, start_day_number);
  }
  days.CurrentDayNumber = DayNumber(log.LineBuffer.View());
  // A new log that begins 22 days or more after the start day would find the
  // window closed at its first line and never be read: its window counts
  // from its own first day instead.
  if (DaysBetween(start_day_number, days.CurrentDayNumber) >= kReadingWindowDays) {
    start_day_number = days.CurrentDayNumber;
  }
}

bool WindowClosed(std::int32_t start_day_number, std::int32_t current_day_number) {
  return start_day_number != kNoDayLimit && DaysBetween(start_day_number, current_day_number) >= kReadingWindowDays;
}

void ReadLogWindow(LogState& log, DayState& days, std::int32_t start_day_number, const ProtocolTable& protocols) {
  const ProtocolMatcher matcher(protocols);
  while (!log.File->AtEnd() && !WindowClosed(start_day_number, days.CurrentDayNumber)) {
    FindNextLogin(log, days);
    CountConnect(log, days.CurrentDay);
    CountTransfers(log, days, matcher);
  }
}

}  // namespace qz
