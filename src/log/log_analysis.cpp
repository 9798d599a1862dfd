#include "log/log_analysis.h"

#include "log/end_point.h"
#include "log/start_search.h"
#include "stats/day_number.h"

namespace qz {

namespace {

// A start line on a later day than the kept one (a new log, or the kept
// day's last lines lost) moves the day on as ReadLogLine moves it for any
// later line: the kept day closes into the table, and the start line's day
// begins with the line's stamp. A line of the same or an earlier day leaves
// the kept day being filled.
void MoveOnToStartLine(std::string_view line, std::int32_t kept_day, DayState& days) {
  const std::int32_t line_day = DayNumber(line);
  if (DaysBetween(kept_day, line_day) > 0) {
    days.CurrentDayNumber = kept_day;
    AdvanceDay(line_day, days);
    // The stamp ReadLogLine leaves: with an hour "24" rewritten, which the
    // first dated line still holds.
    days.CurrentDay.Stamp = StampOf(NormalisedLine(line).View());
  }
  days.CurrentDayNumber = line_day;
}

}  // namespace

LogStart PositionLog(LogPass& pass, const StampText& start_stamp, std::int32_t start_day_number,
                     bool start_date_given) {
  LogStart start{false, start_day_number};
  StampText stamp = start_stamp;
  SkipToFirstDatedLine(pass);
  ClampStartStamp(pass.LineBuffer.View(), stamp, start.StartDayNumber, start_date_given);
  start.Found = start.StartDayNumber == kNoDayLimit ? SkipToStartStamp(pass, stamp)
                                                    : FindStartLine(pass, stamp, start.StartDayNumber);
  pass.Days.CurrentDayNumber = DayNumber(pass.LineBuffer.View());
  // A start line still being written is no start yet: what it holds may
  // change (its date too), so nothing is read, and the next run looks for its
  // start again once the line is whole.
  if (start.Found && pass.File->AtEnd() && pass.File->LastLineUnended()) return {false, start.StartDayNumber};
  if (start.Found && !start_date_given && start.StartDayNumber != kNoDayLimit) {
    MoveOnToStartLine(pass.LineBuffer.View(), start.StartDayNumber, pass.Days);
  }
  // A new log that begins 22 days or more after the start day would find the
  // window closed at its first line and never be read: its window counts
  // from its own first day instead.
  if (DaysBetween(start.StartDayNumber, pass.Days.CurrentDayNumber) >= kReadingWindowDays) {
    start.StartDayNumber = pass.Days.CurrentDayNumber;
  }
  return start;
}

void ResumeLog(LogPass& pass, const ReadPoint& point, std::uint64_t offset) {
  pass.File->Seek(offset);
  pass.LineBuffer = point.Line.View();
  pass.LoginLine.Set(point.LoginLine.View(), point.LoginLineEnd);
  pass.LoggedIn = point.LoggedIn;
  pass.Days.CurrentDayNumber = point.CurrentDayNumber;
}

bool WindowClosed(std::int32_t start_day_number, std::int32_t current_day_number) {
  return start_day_number != kNoDayLimit && DaysBetween(start_day_number, current_day_number) >= kReadingWindowDays;
}

// Flattened: every operation of a pass is inlined into this loop, which
// is where a first run spends its time; without it, the second call of each
// that a resumed pass makes would leave them out of line, and a first run of
// the 400 MB benchmark log (scripts/bench.sh 400) took 9 % longer.
[[gnu::flatten]] ReadingEnd ReadLogWindow(LogPass& pass, std::int32_t start_day_number, const ProtocolTable& protocols,
                                          const ReadPoint* resumed) {
  const ProtocolMatcher matcher(protocols);
  if (resumed != nullptr) {
    if (pass.File->AtEnd()) {
      NoteNothingNew(pass, *resumed);
    } else if (FinishInterruptedScan(pass, matcher, *resumed)) {
      // The pass the previous run left goes on first, and completes before
      // the window is tested, as every pass does.
      CountConnect(pass);
      CountTransfers(pass, matcher);
    }
  }
  while (!pass.File->AtEnd() && !WindowClosed(start_day_number, pass.Days.CurrentDayNumber)) {
    FindNextLogin(pass);
    CountConnect(pass);
    CountTransfers(pass, matcher);
  }
  if (!pass.File->AtEnd()) return ReadingEnd::kWindow;
  NotePassStart(pass, EndPointState::kFinal);
  KeepCountedLogin(pass);
  return ReadingEnd::kLogEnd;
}

}  // namespace qz
