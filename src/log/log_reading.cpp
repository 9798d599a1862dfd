#include "log/log_reading.h"

#include <cstring>

#include "stats/day_number.h"
#include "text/compare.h"

namespace qz {
namespace {

constexpr std::int32_t kHalfYear = 182;

std::string_view StampOf(std::string_view line) { return line.substr(0, StampText::kCapacity); }

// A line the start may be put back to: the line itself and where the line after it begins.
struct StartCandidate {
  bool Found = false;
  LogLine Line;
  std::int32_t Day = 0;
  std::uint64_t NextOffset = 0;
};

void Remember(StartCandidate& candidate, const LogLine& line, std::int32_t day, std::uint64_t next_offset) {
  candidate = StartCandidate{true, line, day, next_offset};
}

// The day number of a line; with its first "-" third (`dated`), the month
// and the day are the five characters in front of column 6.
std::int32_t DayOfLine(std::string_view line, bool dated, LastDate& last) {
  dated = dated && line.size() >= last.Prefix.size();
  if (dated && std::memcmp(line.data(), last.Prefix.data(), last.Prefix.size()) == 0) return last.Day;
  std::int32_t day = DayNumber(line);
  if (dated) {
    std::memcpy(last.Prefix.data(), line.data(), last.Prefix.size());
    last.Day = day;
  }
  return day;
}

}  // namespace

bool IsDatedLine(std::string_view line) {
  return line.size() >= 3 && line[2] == '-' && line[0] != '-' && line[1] != '-';
}

void NormaliseMidnight(LogLine& line) {
  if (line.Length() >= 8 && line.At(7) == '2' && line.At(8) == '4') {
    line.SetAt(7, ' ');
    line.SetAt(8, '0');
  }
}

void SkipToFirstDatedLine(LogState& log) {
  do {
    log.LineBuffer = log.File->ReadLine();
  } while (!IsDatedLine(log.LineBuffer.View()) && !log.File->AtEnd());
}

void ClampStartStamp(std::string_view line, StampText& start_stamp, std::int32_t& start_day_number,
                     bool start_date_given) {
  if (start_date_given && TextLower(start_stamp.View(), StampOf(line))) {
    start_stamp = StampOf(line);
    start_day_number = DayNumber(start_stamp.View());
  }
}

void SkipToStartStamp(LogState& log, const StampText& start_stamp) {
  while (TextLower(StampOf(log.LineBuffer.View()), start_stamp.View()) && !log.File->AtEnd()) {
    log.LineBuffer = log.File->ReadLine();
    NormaliseMidnight(log.LineBuffer);
  }
}

void FindStartLine(LogState& log, const StampText& start_stamp, std::int32_t start_day_number) {
  StartCandidate reached;      // first line at or after the start stamp, in the latest part holding one
  StartCandidate part_reached; // the same within the current part
  StartCandidate part_dated;   // first line with a date in the current part
  std::int32_t previous_day = 0;

  for (bool first = true;; first = false) {
    if (!first) {
      log.LineBuffer = log.File->ReadLine();
      NormaliseMidnight(log.LineBuffer);
    }
    std::int32_t day = DayNumber(log.LineBuffer.View());
    if (day != 0 && previous_day != 0 && day < previous_day - kHalfYear) {
      part_reached.Found = false;
      part_dated.Found = false;
    }
    if (day != 0) previous_day = day;
    std::uint64_t next_offset = log.File->Offset();
    if (day != 0 && !part_dated.Found) Remember(part_dated, log.LineBuffer, day, next_offset);
    if (!part_reached.Found && !TextLower(StampOf(log.LineBuffer.View()), start_stamp.View())) {
      Remember(part_reached, log.LineBuffer, day, next_offset);
      reached = part_reached;
    }
    if (log.File->AtEnd()) break;
  }

  const StartCandidate* start = nullptr;
  if (reached.Found) {
    start = &reached;
  } else if (part_dated.Found) {
    std::int32_t ahead = DaysBetween(start_day_number, part_dated.Day);
    if (ahead >= 1 && ahead <= kHalfYear) start = &part_dated;
  }
  if (start == nullptr) return;  // the log has ended on its last line
  log.LineBuffer = start->Line;
  log.File->Seek(start->NextOffset);
}

void ReadLogLine(LogState& log, DayState& days) {
  log.LineBuffer = log.File->ReadLine();
  NormaliseMidnight(log.LineBuffer);
  std::string_view line = log.LineBuffer.View();
  bool dated = IsDatedLine(line);
  std::int32_t day = DayOfLine(line, dated, log.Date);
  if (day != days.CurrentDayNumber) AdvanceDay(day, days);  // a line of the same day changes nothing
  // Only a dated line moves the stamp, so an undated trailer never becomes
  // the point the next run starts from.
  if (dated && day != 0) days.CurrentDay.Stamp = StampOf(line);
}

}  // namespace qz
