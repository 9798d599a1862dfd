// The read loop's passes over the log. A pass finds the next login (the
// login scan, with the password search after each "ANSWER" line), counts the
// waiting call by speed and hour, and counts the transfers of the line it
// stops at and of the transfer block that line opens. What the lines mean is
// asked of log/line_rules.h; where the loop stands when the log ends is noted
// by log/end_point.h. Every line is read through ReadLogLine, which moves the
// days on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "log/line_rules.h"
#include "log/log_line.h"
#include "log/protocol_matcher.h"
#include "log/read_point.h"
#include "platform/text_file.h"
#include "stats/day_record.h"
#include "stats/day_table.h"

namespace qz {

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

// Everything the log analysis holds: the open log, the line most recently
// read, the waiting login, whether a caller is logged in, the last date
// read, the days the lines move on, and where the loop stood when the log
// ended. The days are the run's: the pass fills the current day and moves
// the table on through them, and they outlive it.
struct LogPass {
  explicit LogPass(DayState& days) : Days(days) {}

  std::optional<TextFile> File;
  LineHolder LineBuffer;   // the line most recently read
  WaitingLogin LoginLine;  // the ANSWER line of the call waiting to be counted
  bool LoggedIn = false;
  LastDate Date;
  DayState& Days;
  // Where the loop stood when the log ended, for the next run to go on from.
  ReadPoint End;
  EndPointState EndState = EndPointState::kNone;
};

// Reads the next line into LineBuffer, normalises it, moves the days on, and
// keeps the stamp of a dated line as the current day's stamp. Every line of
// the analysis comes through here, so it is always inlined.
[[gnu::always_inline]] inline void ReadLogLine(LogPass& pass) {
  DayState& days = pass.Days;
  pass.LineBuffer.Refer(pass.File->ReadLine());
  std::string_view line = pass.LineBuffer.View();
  bool dated = true;
  std::int32_t day = pass.Date.Day();
  if (!OnLastDate(line, pass.Date)) {
    NormaliseMidnight(pass.LineBuffer);
    line = pass.LineBuffer.View();
    dated = IsDatedLine(line);
    day = DayOfLine(line, dated, pass.Date);
  }
  if (day != days.CurrentDayNumber) AdvanceDay(day, days);  // a line of the same day changes nothing
  // Only a dated line moves the stamp, so an undated trailer never becomes
  // the point the next run starts from.
  if (dated && day != 0) days.CurrentDay.Stamp = StampOf(line);
}

// Reads on until a logged-in call or the end of the log; at least one line.
void FindNextLogin(LogPass& pass);

// Goes on with the pass that the point's run left when its log ended, as that
// pass would have gone on had the log then been longer, as far as the login
// scan or the transfer block it was in. The log stands at the point's offset
// and the loop state is the point's. True when the pass was in its login scan
// (or password search), which has now returned, so that CountConnect and
// CountTransfers finish the pass; false when the pass is over (a transfer
// block) or had not begun (a pass start).
bool FinishInterruptedScan(LogPass& pass, const ProtocolMatcher& protocols, const ReadPoint& point);

// Counts the waiting call in the current day by speed and hour when its
// speed is a listed one; an hour that is no number, or lies outside 0 to 23
// (24 counts as 0), throws InvalidLogLine.
void CountConnect(LogPass& pass);

// Counts the files of a protocol line in LineBuffer, and of the lines of the
// transfer block it opens, in the current day.
void CountTransfers(LogPass& pass, const ProtocolMatcher& protocols);

}  // namespace qz
