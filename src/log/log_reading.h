// Reading the host log: finding where the analysis starts, and the one way
// every later line is read (ReadLogLine), which moves the days on.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string_view>

#include "log/log_line.h"
#include "log/read_point.h"
#include "platform/text_file.h"
#include "stats/day_record.h"
#include "stats/day_table.h"
#include "text/bounded_text.h"
#include "text/char_loads.h"

namespace qz {

// True when the line's first "-" is its third character.
inline bool IsDatedLine(std::string_view line) {
  return line.size() >= 3 && line[2] == '-' && line[0] != '-' && line[1] != '-';
}

// The day number of the last dated line read with the month, "-" and day it
// was read from (its first five characters): the lines of one day share them,
// so their day number is not worked out again for every line. Working it out
// for every line (and so without OnLastDate, which rests on this) made the
// first run of the 400 MB benchmark log (scripts/bench.sh 400) 45 % slower
// (0.207 s against 0.143 s). Invariant: Prefix is the head of a dated line
// (its third character "-", neither of the first two) and Day that line's
// DayNumber, which depends on nothing else: Remember, the one way to set it,
// checks the line. It starts as a dated line of NUL bytes, which has no
// valid date, would leave it.
inline constexpr std::size_t kDatePrefixLength = 5;
class LastDate {
 public:
  // The first five characters of the line, as HeadOf reads them.
  std::uint64_t Prefix() const { return prefix_; }
  std::int32_t Day() const { return day_; }

  // Keeps a dated line's first five characters and its day number.
  void Remember(std::string_view line, std::int32_t day) {
    assert(line.size() >= kDatePrefixLength && IsDatedLine(line));
    prefix_ = HeadOf<kDatePrefixLength>(line);
    day_ = day;
  }

 private:
  std::uint64_t prefix_ = HeadPattern({0, 0, '-', 0, 0, 0, 0, 0});
  std::int32_t day_ = 0;
};

// The ANSWER line of the call waiting to be counted, where it ends in the log
// (the offset its next line begins at, which the reader gives as the line is
// set, so the place costs nothing on the usual line), and whether it was
// looked at and holds no listed speed. It is looked at after every line of a
// call and never changes until the next ANSWER line, so it is not looked at
// again; setting the line clears the mark, so no new line can keep it.
class WaitingLogin {
 public:
  void Set(std::string_view line, std::uint64_t end) {
    line_ = line;
    end_ = line.empty() ? 0 : end;
    checked_ = false;
  }
  void Clear() { Set("", 0); }
  void MarkChecked() { checked_ = true; }

  std::string_view View() const { return line_.View(); }
  std::uint64_t End() const { return end_; }  // 0 when no line is held
  bool Empty() const { return line_.Empty(); }
  bool Checked() const { return checked_; }

 private:
  LogLine line_;
  std::uint64_t end_ = 0;
  bool checked_ = false;
};

// The part of the run state that the log analysis reads and sets.
struct LogState {
  std::optional<TextFile> File;
  LineHolder LineBuffer;   // the line most recently read
  WaitingLogin LoginLine;  // the ANSWER line of the call waiting to be counted
  bool LoggedIn = false;
  LastDate Date;
  // Where the loop stood when the log ended, for the next run to go on from.
  ReadPoint End;
  EndPointState EndState = EndPointState::kNone;
};

// The stamp of a line: its first 11 characters, or all of a shorter one.
inline std::string_view StampOf(std::string_view line) {
  return {line.data(), line.size() < StampText::kCapacity ? line.size() : StampText::kCapacity};
}

// Rewrites an hour "24" at columns 7-8 as " 0"; the date stays.
inline void NormaliseMidnight(LineHolder& line) {
  std::string_view text = line.View();
  if (text.size() >= 8 && text[6] == '2' && text[7] == '4') {
    LogLine& own = line.Own();
    own.SetAt(7, ' ');
    own.SetAt(8, '0');
  }
}

// A copy of the line as the reader holds it once read: cut to the line width,
// an hour "24" rewritten.
inline LogLine NormalisedLine(std::string_view line) {
  LineHolder holder;
  holder = line;
  NormaliseMidnight(holder);
  return LogLine(holder.View());
}

// DayOfLine for a line without the last dated line's month and day.
std::int32_t NewDayOfLine(std::string_view line, bool dated, LastDate& last);

// The day number of a line, with `dated` from IsDatedLine. The lines of one
// day share the month and day in front of column 6, so a dated line with the
// same five characters as the last one has its day number without working it
// out again.
inline std::int32_t DayOfLine(std::string_view line, bool dated, LastDate& last) {
  dated = dated && line.size() >= kDatePrefixLength;
  if (dated && HeadOf<kDatePrefixLength>(line) == last.Prefix()) return last.Day();
  return NewDayOfLine(line, dated, last);
}

// True for the usual line: one with the month and day of the last dated line
// and an hour other than "24", which is dated, has that line's day number and
// needs no rewriting. Its first eight characters show all of that: the five
// of the cached prefix make it dated with the same day number (see
// LastDate), and columns 7-8 are the only ones the midnight rewrite looks at.
// The first run of the 400 MB benchmark log (scripts/bench.sh 400) is 3 %
// slower when every line goes the way of NormaliseMidnight, IsDatedLine and
// DayOfLine instead.
inline bool OnLastDate(std::string_view line, const LastDate& last) {
  constexpr std::uint64_t kPrefixMask = HeadPattern({255, 255, 255, 255, 255, 0, 0, 0});
  constexpr std::uint64_t kHourMask = HeadPattern({0, 0, 0, 0, 0, 0, 255, 255});
  constexpr std::uint64_t kMidnightHour = HeadPattern({0, 0, 0, 0, 0, 0, '2', '4'});
  if (line.size() < kHeadLength) return false;
  std::uint64_t head = HeadOf(line);
  return (head & kPrefixMask) == last.Prefix() && (head & kHourMask) != kMidnightHour;
}

// True for a line a run may start at: a dated line with a valid date, the
// only kind that moves the kept stamp. Any other line may sort above every
// stamp ("=== new modem", "ATZ") and would otherwise become the start of
// every later run. `day` is the line's day number.
inline bool CanStartAt(std::string_view line, std::int32_t day) { return day != 0 && IsDatedLine(line); }

// Reads lines until a dated one or the end of the log; at least one.
void SkipToFirstDatedLine(LogState& log);

// With a start date given that lies before the line's stamp, the start moves
// up to that stamp.
void ClampStartStamp(std::string_view line, StampText& start_stamp, std::int32_t& start_day_number,
                     bool start_date_given);

// Leaves in LineBuffer the first line, from the one there now, that a run may
// start at (CanStartAt) and whose stamp is not lower than the start stamp; or,
// when none is, the last line of the log.
// True when such a line was found.
bool SkipToStartStamp(LogState& log, const StampText& start_stamp);

// The same for a start that is a date, aware of the turn of the year: the log
// is taken in year parts (a part begins where the date falls by more than half
// a year) and the start line is, in this order, the first line a run may start
// at that is not lower than the start stamp, in the last part that has one; else the first dated line of
// the last part when it lies 1 to 182 days after the start day; else as
// SkipToStartStamp leaves it. The log is read once and then positioned back.
// True when one of the first two was found.
bool FindStartLine(LogState& log, const StampText& start_stamp, std::int32_t start_day_number);

// Reads the next line into LineBuffer, normalises it, moves the days on, and
// keeps the stamp of a dated line as the current day's stamp. Every line of
// the analysis comes through here, so it is always inlined.
[[gnu::always_inline]] inline void ReadLogLine(LogState& log, DayState& days) {
  log.LineBuffer.Refer(log.File->ReadLine());
  std::string_view line = log.LineBuffer.View();
  bool dated = true;
  std::int32_t day = log.Date.Day();
  if (!OnLastDate(line, log.Date)) {
    NormaliseMidnight(log.LineBuffer);
    line = log.LineBuffer.View();
    dated = IsDatedLine(line);
    day = DayOfLine(line, dated, log.Date);
  }
  if (day != days.CurrentDayNumber) AdvanceDay(day, days);  // a line of the same day changes nothing
  // Only a dated line moves the stamp, so an undated trailer never becomes
  // the point the next run starts from.
  if (dated && day != 0) days.CurrentDay.Stamp = StampOf(line);
}

}  // namespace qz
