#include "log/call_recognition.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>

#include "platform/fatal_error.h"
#include "text/byte_lanes.h"
#include "text/char_loads.h"
#include "text/columns.h"
#include "text/number.h"

namespace qz {
namespace {

constexpr std::size_t kEventColumn = 13;
constexpr std::size_t kEventLength = 6;
constexpr std::size_t kPasswordColumn = 15;
constexpr std::size_t kPasswordSearchLines = 3;
constexpr std::size_t kSpeedColumn = 20;
constexpr std::size_t kHourColumn = 7;

bool HasPassword(const LineHolder& line) { return FirstAt(line.View(), "PASS", kPasswordColumn); }

// The event word at columns 13-18 as one number, 0 for a line too short to
// hold one. Every line outside a call is tested for three words; as numbers,
// equal exactly when the six characters are, each test is one compare. Three
// text compares in its place cost 1 % of the first run of the 400 MB
// benchmark log (scripts/bench.sh 400), within its noise: kept because the
// three tests read as one.
std::uint64_t EventWord(std::string_view line) {
  if (line.size() < kEventColumn - 1 + kEventLength) return 0;
  return HeadOf<kEventLength>(line.substr(kEventColumn - 1));
}

constexpr std::uint64_t WordPattern(const char (&word)[kEventLength + 1]) {
  std::array<unsigned char, kHeadLength> bytes{};
  for (std::size_t i = 0; i < kEventLength; ++i) bytes[i] = static_cast<unsigned char>(word[i]);
  return HeadPattern(bytes);
}

constexpr std::uint64_t kAnswer = WordPattern("ANSWER");
constexpr std::uint64_t kConnect = WordPattern("CONNEC");
constexpr std::uint64_t kDisconnect = WordPattern("DISCON");

// Whether the line holds "TX:" and whether it holds "RX:". Every line of a
// transfer block is tested for both, so the line is gone through once, 16
// starting places a step, for both texts at once; a byte-by-byte search
// made the first run of the 400 MB benchmark log (scripts/bench.sh 400) 22 %
// slower (0.175 s against 0.143 s). A line shorter than one step is searched
// byte by byte.
struct Directions {
  bool Sent = false;
  bool Received = false;
};

Directions FindDirections(std::string_view line) {
  const char* text = line.data();
  std::size_t size = line.size();
  // Sixteen starting places a step; the last step is moved back to end at
  // the line's end, overlapping the one before it.
  constexpr std::size_t kReach = kLaneBlock + 2;
  if (size >= kReach) {
    std::uint32_t sent = 0;
    std::uint32_t received = 0;
    for (std::size_t at = 0;; at += kLaneBlock) {
      at = std::min(at, size - kReach);
      sent |= ThreeByteLanes(text + at, 'T', 'X', ':');
      received |= ThreeByteLanes(text + at, 'R', 'X', ':');
      if (at == size - kReach) break;
    }
    return {sent != 0, received != 0};
  }
  Directions found;
  for (std::size_t at = 0; at + 3 <= size; ++at) {
    if (text[at + 1] != 'X' || text[at + 2] != ':') continue;
    if (text[at] == 'T') found.Sent = true;
    if (text[at] == 'R') found.Received = true;
  }
  return found;
}

// The speeds standing at column 20, bit i for kSpeedList[i]. Which speed a
// call has differs from call to call, so the characters there are compared
// with all ten at once rather than speed by speed, which would take a
// different way through the list on nearly every call: trying the list in
// order with FirstAt made the first run of the 400 MB benchmark log
// (scripts/bench.sh 400) 3 % slower. Each speed is a masked compare of the
// five characters from the column, with 0 for every character past the
// line's end; no speed holds a 0, so a speed stands only where all its
// characters are in the line. Which of those is first at the column is then
// decided in list order (CountConnect).
constexpr std::size_t kLongestSpeed = 5;

struct SpeedPattern {
  std::uint64_t Mask = 0;
  std::uint64_t Bytes = 0;
};

constexpr std::array<SpeedPattern, kSpeedCount> MakeSpeedPatterns() {
  std::array<SpeedPattern, kSpeedCount> patterns{};
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    for (std::size_t k = 0; k < kSpeedList[i].size(); ++k) {
      patterns[i].Mask |= std::uint64_t{0xFF} << (8 * k);
      patterns[i].Bytes |= std::uint64_t{static_cast<unsigned char>(kSpeedList[i][k])} << (8 * k);
    }
  }
  return patterns;
}

constexpr std::array<SpeedPattern, kSpeedCount> kSpeedPatterns = MakeSpeedPatterns();
static_assert([] {
  for (std::string_view speed : kSpeedList) {
    if (speed.size() < 3 || speed.size() > kLongestSpeed) return false;
    for (char c : speed) {
      if (c == 0) return false;  // 0 stands for a character past the line's end
    }
  }
  return true;
}());
static_assert(kSpeedCount <= 32, "SpeedsAtColumn gives each speed a bit of a 32-bit mask");

std::uint32_t SpeedsAtColumn(std::string_view line) {
  constexpr std::size_t kFrom = kSpeedColumn - 1;  // offset of the column
  constexpr std::size_t kShortestEnd = kFrom + 3;  // where the shortest speed ends
  if (line.size() < kShortestEnd) return 0;
  // The characters from the column, 0 past the line's end, from two 4-byte
  // loads that lie within the line whatever its length: the first ends at
  // the shortest speed's end, the second at the longest's or the line's end.
  // Loads chosen by the length would branch on it, and it differs by speed.
  std::size_t last = std::min(line.size(), kFrom + kLongestSpeed) - 4;
  assert(last >= kShortestEnd - 4 && last + 4 <= line.size());
  std::uint64_t key = LoadLittle32(line.data() + kShortestEnd - 4) >> 8;
  key |= (std::uint64_t{LoadLittle32(line.data() + last)} >> (8 * (kShortestEnd - last))) << 24;
  std::uint32_t standing = 0;
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    standing |= std::uint32_t{(key & kSpeedPatterns[i].Mask) == kSpeedPatterns[i].Bytes} << i;
  }
  return standing;
}

// ---- Where the loop stands when the log ends ------------------------------
// Each read below that may meet the end notes the point a later run goes on
// from (log/read_point.h): the point of a read due after the end, or, when
// the last line is unfinished, the point of the read that gave it, so that
// the line is read again once whole. The tests lie off the path of the usual
// line: they follow a test for the end that the loop makes anyway, or a line
// that is rare (an ANSWER line, a transfer block's opening).

bool LastLineUnended(LogState& log) { return log.File->AtEnd() && log.File->LastLineUnended(); }

// The place of a read, as a point takes it.
struct ReadPlace {
  ReadPhase Phase;
  bool LoggedIn;
  std::size_t Tries = 0;
  std::size_t Protocol = 0;
};

// A final point; the first one taken stands. Out of line, so that the reads
// that may take one build nothing on their way.
[[gnu::noinline, gnu::cold]] void NoteRead(LogState& log, const DayState& days, ReadPlace place,
                                           bool before_last_line) {
  if (log.EndState == EndPointState::kFinal) return;
  ReadPoint& point = log.End;
  point = ReadPoint{};
  point.Phase = place.Phase;
  point.Tries = static_cast<std::uint8_t>(place.Tries);
  point.Protocol = static_cast<std::uint8_t>(place.Protocol);
  point.LoggedIn = place.LoggedIn;
  point.LoginLine = log.LoginLine.View();
  point.LoginLineEnd = log.LoginLine.End();
  point.Offset = before_last_line ? log.File->UnendedLineStart() : log.File->Offset();
  point.CurrentDayNumber = days.CurrentDayNumber;
  log.EndState = EndPointState::kFinal;
}

// The login scan has read the last line: the point of that read when the line
// is unfinished, else, for now, a pass that begins with the line.
[[gnu::noinline, gnu::cold]] void NoteScanEnd(LogState& log, const DayState& days) {
  if (log.File->LastLineUnended()) {
    NoteRead(log, days, ReadPlace{ReadPhase::kLoginScan, log.LoggedIn}, true);
  } else {
    NotePassStart(log, days, EndPointState::kTentative);
  }
}

// A block outside a call is opened only by the last line, once the log has
// ended; one run over the longer log never opens it, so it takes no point.
void NoteBlockRead(LogState& log, const DayState& days, std::size_t protocol, bool before_last_line) {
  if (!log.LoggedIn) return;
  NoteRead(log, days, ReadPlace{ReadPhase::kTransferBlock, true, 0, protocol}, before_last_line);
}

// The login scan's read of its next line; true when the scan returns, at the
// log's end or with a caller logged in.
[[gnu::always_inline]] inline bool ScanReadsOn(LogState& log, DayState& days) {
  ReadLogLine(log, days);
  if (log.File->AtEnd()) {
    NoteScanEnd(log, days);
    return true;
  }
  return log.LoggedIn;
}

// The password search from the line after `tries` lines read; a search taken
// up again holds no line of its own, and an empty line carries no password.
void SearchPassword(LogState& log, DayState& days, std::size_t tries) {
  log.LoggedIn = HasPassword(log.LineBuffer);
  for (; tries < kPasswordSearchLines && !log.LoggedIn; ++tries) {
    const ReadPlace place{ReadPhase::kPasswordSearch, false, tries};
    if (log.File->AtEnd()) NoteRead(log, days, place, false);
    ReadLogLine(log, days);
    log.LoggedIn = HasPassword(log.LineBuffer);
    if (LastLineUnended(log)) NoteRead(log, days, place, true);
  }
}

// After the password search of an ANSWER line: a failed search leaves its
// last line waiting in LoginLine.
void EndPasswordSearch(LogState& log, DayState& days) {
  if (!log.LoggedIn) log.LoginLine.Set(log.LineBuffer.View(), log.File->Offset());
  if (log.File->AtEnd()) NoteRead(log, days, ReadPlace{ReadPhase::kLoginScan, log.LoggedIn}, false);
}

// The lines of a transfer block, up to the one naming the protocol again:
// each counts one file per direction it shows. Inlined into the read loop
// as it was before a resumed run needed it too. A call per block once cost
// 2 % of a first run; on the 400 MB benchmark log (scripts/bench.sh 400, a
// build with the call against this one, first runs in pairs) it now costs
// nothing measurable.
[[gnu::always_inline]] inline void ReadTransferBlock(LogState& log, DayState& days, std::size_t protocol,
                                                     std::string_view name) {
  if (log.File->AtEnd()) NoteBlockRead(log, days, protocol, false);
  for (;;) {
    ReadLogLine(log, days);
    AddTransfers(log.LineBuffer.View(), days.CurrentDay, 1, protocol);
    bool closed = FirstAt(log.LineBuffer.View(), name, kProtocolColumn);
    if (log.File->AtEnd()) {
      bool unended = log.File->LastLineUnended();
      if (!closed || unended) NoteBlockRead(log, days, protocol, unended);
      return;
    }
    if (closed) return;
  }
}

}  // namespace

void NotePassStart(LogState& log, const DayState& days, EndPointState state) {
  if (log.EndState != EndPointState::kNone) return;
  log.End = ReadPoint{};
  log.End.LoggedIn = log.LoggedIn;
  log.End.Line = log.LineBuffer.View();
  log.End.LoginLine = log.LoginLine.View();
  log.End.LoginLineEnd = log.LoginLine.End();
  log.End.Offset = log.File->Offset();
  log.End.CurrentDayNumber = days.CurrentDayNumber;
  log.EndState = state;
}

void FindNextLogin(LogState& log, DayState& days) {
  for (;;) {
    std::uint64_t event = EventWord(log.LineBuffer.View());
    if (event == kConnect || event == kDisconnect) log.LoggedIn = false;
    if (event == kAnswer) {
      log.LoggedIn = true;
      log.LoginLine.Set(log.LineBuffer.View(), log.File->Offset());
      CheckPassword(log, days);
      EndPasswordSearch(log, days);
    }
    if (ScanReadsOn(log, days)) return;
  }
}

void CheckPassword(LogState& log, DayState& days) { SearchPassword(log, days, 0); }

bool FinishInterruptedScan(LogState& log, DayState& days, const ProtocolMatcher& protocols, const ReadPoint& point) {
  switch (point.Phase) {
    case ReadPhase::kPassStart:
      return false;  // the next pass begins with the line held
    case ReadPhase::kTransferBlock:
      ReadTransferBlock(log, days, point.Protocol, protocols.Name(point.Protocol));
      return false;
    case ReadPhase::kPasswordSearch:
      SearchPassword(log, days, point.Tries);
      EndPasswordSearch(log, days);
      break;
    case ReadPhase::kLoginScan:
      break;
  }
  // The scan goes on to its end in this pass, as it would have gone on had
  // the log been longer then: the window is tested only between passes.
  if (!ScanReadsOn(log, days)) FindNextLogin(log, days);
  return true;
}

void CountConnect(LogState& log, DayRecord& day) {
  if (log.LoginLine.Empty() || log.LoginLine.Checked()) return;
  std::string_view line = log.LoginLine.View();
  // The speeds in list order, of those that stand at the column: the first
  // that does not also occur before it is the call's speed.
  for (std::uint32_t standing = SpeedsAtColumn(line); standing != 0; standing &= standing - 1) {
    auto speed = static_cast<std::size_t>(std::countr_zero(standing));
    if (OccursBefore(line, kSpeedList[speed], kSpeedColumn - 1)) continue;
    AddToCounter(day.ConnectsBySpeed[speed], 1);
    CountHour(line, day);
    log.LoginLine.Clear();
    return;
  }
  log.LoginLine.MarkChecked();  // left waiting, as it stands
}

void CountHour(std::string_view line, DayRecord& day) {
  std::int64_t hour = 0;
  bool valid = ConvertNumber(TextPart(line, kHourColumn, 2), hour);
  constexpr auto kHours = static_cast<std::int64_t>(kHourCount);
  if (hour == kHours) hour = 0;  // an unnormalised midnight in the first dated line
  if (!valid || hour < 0 || hour >= kHours) {
    throw FatalError(FatalErrorCode::kInvalidLogLine, line);
  }
  AddToCounter(day.CallsByHour[static_cast<std::size_t>(hour)], 1);
}

std::size_t MatchProtocol(std::string_view line, const ProtocolMatcher& protocols) { return protocols.Match(line); }

void CountTransfers(LogState& log, DayState& days, const ProtocolMatcher& protocols) {
  std::size_t protocol = MatchProtocol(log.LineBuffer.View(), protocols);
  if (protocol == 0) return;
  std::string_view name = protocols.Name(protocol);

  if (FirstAt(log.LineBuffer.View(), "LOG", kProtocolColumn + 1 + name.size())) {
    ReadTransferBlock(log, days, protocol, name);
    return;
  }

  std::string_view line = log.LineBuffer.View();
  std::size_t files = FirstPosition(line, "FILES");
  if (files == 0) {
    AddTransfers(line, days.CurrentDay, 1, protocol);
    return;
  }
  std::size_t x = FirstPosition(line, "X:");
  if (x == 0) return;
  // The count stands between the blank after "X:" and the blank before "FILES".
  std::string_view count_text = files > x + 4 ? TextPart(line, x + 3, files - x - 4) : std::string_view();
  std::int64_t count = 0;
  if (ConvertNumber(count_text, count)) AddTransfers(line, days.CurrentDay, count, protocol);
}

void AddTransfers(std::string_view line, DayRecord& day, std::int64_t count, std::size_t protocol) {
  assert(protocol >= 1 && protocol <= day.Transfers.size());
  TransferCounts& counts = day.Transfers[protocol - 1];
  Directions directions = FindDirections(line);
  if (directions.Sent) AddToCounter(counts.Sent, count);
  if (directions.Received) AddToCounter(counts.Received, count);
}

}  // namespace qz
