#include "log/start_search.h"

#include <cstring>

#include "stats/day_number.h"
#include "text/compare.h"

namespace qz {
namespace {

// A line the start may be put back to: the line itself and where the line after it begins.
struct StartCandidate {
  bool Found = false;
  LogLine Line;
  std::int32_t Day = 0;
  std::uint64_t NextOffset = 0;
};

void Remember(StartCandidate& candidate, std::string_view line, std::int32_t day, std::uint64_t next_offset) {
  candidate = StartCandidate{true, line, day, next_offset};
}

// The stamp is compared first: nearly every line passed over is lower, and
// the compare is the fast one, so the date is worked out only for the rare
// line that is not.
bool ReachesStart(std::string_view line, const StampText& start_stamp) {
  return !TextLower(StampOf(line), start_stamp.View()) && CanStartAt(line, DayNumber(line));
}

}  // namespace

void SkipToFirstDatedLine(LogPass& pass) {
  do {
    pass.LineBuffer.Refer(pass.File->ReadLine());
  } while (!IsDatedLine(pass.LineBuffer.View()) && !pass.File->AtEnd());
}

void ClampStartStamp(std::string_view line, StampText& start_stamp, std::int32_t& start_day_number,
                     bool start_date_given) {
  if (start_date_given && TextLower(start_stamp.View(), StampOf(line))) {
    start_stamp = StampOf(line);
    start_day_number = DayNumber(start_stamp.View());
  }
}

bool SkipToStartStamp(LogPass& pass, const StampText& start_stamp) {
  for (;;) {
    if (ReachesStart(pass.LineBuffer.View(), start_stamp)) return true;
    if (pass.File->AtEnd()) return false;
    pass.LineBuffer.Refer(pass.File->ReadLine());
    NormaliseMidnight(pass.LineBuffer);
  }
}

bool FindStartLine(LogPass& pass, const StampText& start_stamp, std::int32_t start_day_number) {
  StartCandidate reached;       // first line at or after the start stamp, in the latest part holding one
  StartCandidate part_reached;  // the same within the current part
  StartCandidate part_dated;    // first line a run may start at in the current part
  std::int32_t previous_day = 0;
  LastDate date;  // the whole log is read here, so each day's number is worked out once

  for (bool first = true;; first = false) {
    if (!first) {
      pass.LineBuffer.Refer(pass.File->ReadLine());
      NormaliseMidnight(pass.LineBuffer);
    }
    std::string_view line = pass.LineBuffer.View();
    std::int32_t day = DayOfLine(line, IsDatedLine(line), date);
    if (day != 0 && previous_day != 0 && day < previous_day - kHalfYear) {
      part_reached.Found = false;
      part_dated.Found = false;
    }
    if (day != 0) previous_day = day;
    std::uint64_t next_offset = pass.File->Offset();
    if (!part_dated.Found && CanStartAt(line, day)) Remember(part_dated, line, day, next_offset);
    if (!part_reached.Found && !TextLower(StampOf(line), start_stamp.View()) && CanStartAt(line, day)) {
      Remember(part_reached, line, day, next_offset);
      reached = part_reached;
    }
    if (pass.File->AtEnd()) break;
  }

  const StartCandidate* start = nullptr;
  if (reached.Found) {
    start = &reached;
  } else if (part_dated.Found) {
    std::int32_t ahead = DaysBetween(start_day_number, part_dated.Day);
    if (ahead >= 1 && ahead <= kHalfYear) start = &part_dated;
  }
  if (start == nullptr) return false;  // the log has ended on its last line
  pass.LineBuffer = start->Line.View();
  pass.File->Seek(start->NextOffset);
  return true;
}

}  // namespace qz
