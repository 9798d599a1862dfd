#include "report/reading_position.h"

#include <functional>

#include "log/line_rules.h"
#include "log/protocol_matcher.h"
#include "platform/dos_file.h"
#include "platform/system_status.h"
#include "stats/day_dates.h"
#include "stats/day_number.h"
#include "text/columns.h"
#include "text/number.h"

namespace qz {
namespace {

constexpr std::int32_t kMinutesPerDay = 24 * 60;

// A two-character field of a stamp as a number from 0 to `last`, or -1.
std::int32_t StampField(std::string_view stamp, std::size_t column, std::int64_t last) {
  std::int64_t value = 0;
  if (!ConvertNumber(TextPart(stamp, column, 2), value) || value < 0 || value > last) return -1;
  return static_cast<std::int32_t>(value);
}

std::string TwoDigits(std::int32_t value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// The last line that ends at or before `end` and is `wanted`, going back from
// there line by line; nothing when the log's start comes first.
std::optional<PlacedLine> LastLineBefore(TextFile& log, std::uint64_t end,
                                         const std::function<bool(std::string_view)>& wanted) {
  while (end > 0) {
    PlacedLine line = LineEndingAt(log, end);
    if (wanted(line.Text.View())) return line;
    if (line.Start >= end) break;
    end = line.Start;
  }
  return std::nullopt;
}

// A call under way: a caller logged in whose call the next line still
// belongs to. A pass that begins with a "DISCON" or "CONNEC" line ends the
// call with it, and one with an "ANSWER" line begins the next.
bool InCall(const ReadPoint& point) {
  if (!point.LoggedIn) return false;
  return point.Phase != ReadPhase::kPassStart || EventOf(point.Line.View()) == LineEvent::kNone;
}

std::optional<LogMoment> MomentOfLine(const std::optional<PlacedLine>& line, const std::optional<LogMoment>& reached) {
  if (!line || !reached) return std::nullopt;
  return MomentOfStamp(StampOf(line->Text.View()), reached->Date);
}

// The position of a place that fits, its lines read back from the log. The
// ANSWER line of a call already counted is no longer held: it is the last
// one before the point. A block's opening line is the last line before the
// point that opens a block of its protocol, as no line between closed it.
ReadingPosition PositionOfPlace(const ReadPoint& point, TextFile& log, const std::optional<ProtocolTable>& protocols,
                                const std::optional<LogMoment>& reached) {
  ReadingPosition position;
  position.Reached = reached;
  if (point.Phase == ReadPhase::kTransferBlock) {
    position.State = ReadingState::kTransferBlock;
    position.Protocol = point.Protocol;
    if (!protocols) return position;
    const ProtocolMatcher matcher(*protocols);
    const std::string_view name = matcher.Name(point.Protocol);
    position.Since = MomentOfLine(
        LastLineBefore(
            log, point.Offset,
            [&](std::string_view line) { return matcher.Match(line) == point.Protocol && OpensBlock(line, name); }),
        reached);
    return position;
  }
  const bool searching = point.Phase == ReadPhase::kPasswordSearch;
  if (!searching && !InCall(point)) {
    position.State = ReadingState::kLogEnd;
    return position;
  }
  position.State = searching ? ReadingState::kPasswordSearch : ReadingState::kInCall;
  if (!point.LoginLine.Empty()) {
    position.Since = MomentOfLine(PlacedLine{point.LoginLine, 0}, reached);
  } else if (!searching) {
    position.Since = MomentOfLine(
        LastLineBefore(log, point.Offset, [](std::string_view line) { return EventOf(line) == LineEvent::kAnswer; }),
        reached);
  }
  return position;
}

}  // namespace

ReadingPosition ReadingIn(ReadingState state) {
  ReadingPosition position;
  position.State = state;
  return position;
}

ReadingPosition ReadingUnread(std::string_view file) {
  ReadingPosition position = ReadingIn(ReadingState::kUnread);
  position.File = file;
  return position;
}

std::string_view ReadingStateName(ReadingState state) {
  switch (state) {
    case ReadingState::kUnread:
      return "unread";
    case ReadingState::kStartSearch:
      return "start search";
    case ReadingState::kLogEnd:
      return "log end";
    case ReadingState::kInCall:
      return "call";
    case ReadingState::kPasswordSearch:
      return "password search";
    case ReadingState::kTransferBlock:
      break;
  }
  return "transfer block";
}

std::string MomentText(const LogMoment& moment) {
  return IsoDateText(moment.Date) + " " + TwoDigits(moment.Minute / 60) + ":" + TwoDigits(moment.Minute % 60);
}

std::string ReadingText(const ReadingPosition& position, const ProtocolLabels& protocols) {
  const std::string since = position.Since ? MomentText(*position.Since) : "";
  switch (position.State) {
    case ReadingState::kUnread:
      return position.File + " cannot be read";
    case ReadingState::kStartSearch:
      return "the next run starts at the newest stamp";
    case ReadingState::kLogEnd:
      return "at the log's end";
    case ReadingState::kInCall:
      return "inside a call" + (since.empty() ? "" : " since its ANSWER line at " + since);
    case ReadingState::kPasswordSearch:
      return "in a password search" + (since.empty() ? "" : " after the ANSWER line at " + since);
    case ReadingState::kTransferBlock:
      break;
  }
  return "inside a transfer block of " + protocols[position.Protocol - 1] + (since.empty() ? "" : " since " + since);
}

bool BlockOpenOverADay(const ReadingPosition& position) {
  if (position.State != ReadingState::kTransferBlock || !position.Since || !position.Reached) return false;
  const std::int64_t minutes = (DaySerial(position.Reached->Date) - DaySerial(position.Since->Date)) * kMinutesPerDay +
                               position.Reached->Minute - position.Since->Minute;
  return minutes > kMinutesPerDay;
}

std::optional<LogMoment> MomentOfStamp(std::string_view stamp, const CalendarDate& latest) {
  const std::int32_t day = DayNumber(stamp);
  std::int32_t hour = StampField(stamp, 7, 24);
  const std::int32_t minute = StampField(stamp, 10, 59);
  if (day == 0 || hour < 0 || minute < 0) return std::nullopt;
  if (hour == 24) hour = 0;
  CalendarDate date = DateOfDayNumber(day, latest.Year);
  if (date > latest) date = DateOfDayNumber(day, latest.Year - 1);
  return LogMoment{date, hour * 60 + minute};
}

ReadingPosition FindReadingPosition(const ResumeRecord& record, const DayTable& table,
                                    const std::optional<CalendarDate>& reached,
                                    const std::optional<ProtocolTable>& protocols) {
  std::optional<LogMoment> reached_moment;
  if (reached) reached_moment = MomentOfStamp(table[kSlotCount - 1].Stamp.View(), *reached);
  const ReadingPosition unread = ReadingUnread(record.LogName.View());
  std::optional<InputFile> file = InputFile::OpenKeptForReading(record.LogName.View());
  if (!file) return unread;
  TextFile log(std::move(*file), kLogLineWidth);
  try {
    std::optional<ResumePlace> place = FindResumePlace(record, StatsChecksum(table), record.LogName.View(), log);
    if (!place) return ReadingIn(ReadingState::kStartSearch);
    return PositionOfPlace(place->Point, log, protocols, reached_moment);
  } catch (const ReadFailure&) {
    return unread;
  }
}

}  // namespace qz
