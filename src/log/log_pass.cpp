#include "log/log_pass.h"

#include <cassert>

#include "log/end_point.h"
#include "log/invalid_log_line.h"

namespace qz {
namespace {

constexpr std::size_t kPasswordSearchLines = 3;

// The login scan's read of its next line; true when the scan returns, at the
// log's end or with a caller logged in.
[[gnu::always_inline]] inline bool ScanReadsOn(LogPass& pass) {
  ReadLogLine(pass);
  if (pass.File->AtEnd()) {
    NoteScanEnd(pass);
    return true;
  }
  return pass.LoggedIn;
}

// The password search from the line after `tries` lines read; a search taken
// up again holds no line of its own, and an empty line carries no password.
void SearchPassword(LogPass& pass, std::size_t tries) {
  pass.LoggedIn = HasPassword(pass.LineBuffer.View());
  for (; tries < kPasswordSearchLines && !pass.LoggedIn; ++tries) {
    const ReadPlace place{ReadPhase::kPasswordSearch, false, tries};
    if (pass.File->AtEnd()) NoteRead(pass, place, false);
    ReadLogLine(pass);
    pass.LoggedIn = HasPassword(pass.LineBuffer.View());
    if (LastLineUnended(pass)) NoteRead(pass, place, true);
  }
}

// After the password search of an ANSWER line: a failed search leaves its
// last line waiting in LoginLine.
void EndPasswordSearch(LogPass& pass) {
  if (!pass.LoggedIn) pass.LoginLine.Set(pass.LineBuffer.View(), pass.File->Offset());
  if (pass.File->AtEnd()) NoteRead(pass, ReadPlace{ReadPhase::kLoginScan, pass.LoggedIn}, false);
}

// Adds the count to Sent for a line with "TX:" and to Received for "RX:".
void AddTransfers(std::string_view line, DayRecord& day, std::int64_t count, std::size_t protocol) {
  assert(protocol >= 1 && protocol <= day.Transfers.size());
  TransferCounts& counts = day.Transfers[protocol - 1];
  Directions directions = FindDirections(line);
  if (directions.Sent) AddToCounter(counts.Sent, count);
  if (directions.Received) AddToCounter(counts.Received, count);
}

// The lines of a transfer block, up to the one naming the protocol again:
// each counts one file per direction it shows. Inlined into the read loop
// as it was before a resumed run needed it too. A call per block once cost
// 2 % of a first run; on the 400 MB benchmark log (scripts/bench.sh 400, a
// build with the call against this one, first runs in pairs) it now costs
// nothing measurable.
[[gnu::always_inline]] inline void ReadTransferBlock(LogPass& pass, std::size_t protocol, std::string_view name) {
  if (pass.File->AtEnd()) NoteBlockRead(pass, protocol, false);
  for (;;) {
    ReadLogLine(pass);
    AddTransfers(pass.LineBuffer.View(), pass.Days.CurrentDay, 1, protocol);
    bool closed = ClosesBlock(pass.LineBuffer.View(), name);
    if (pass.File->AtEnd()) {
      bool unended = pass.File->LastLineUnended();
      if (!closed || unended) NoteBlockRead(pass, protocol, unended);
      return;
    }
    if (closed) return;
  }
}

// Counts the hour of a call's ANSWER line.
void CountHour(std::string_view line, DayRecord& day) {
  std::size_t hour = 0;
  if (!HourCounts(line, hour)) {
    throw InvalidLogLine(line);
  }
  AddToCounter(day.CallsByHour[hour], 1);
}

}  // namespace

void FindNextLogin(LogPass& pass) {
  for (;;) {
    LineEvent event = EventOf(pass.LineBuffer.View());
    if (event == LineEvent::kCallEnd) pass.LoggedIn = false;
    if (event == LineEvent::kAnswer) {
      pass.LoggedIn = true;
      pass.LoginLine.Set(pass.LineBuffer.View(), pass.File->Offset());
      SearchPassword(pass, 0);
      EndPasswordSearch(pass);
    }
    if (ScanReadsOn(pass)) return;
  }
}

bool FinishInterruptedScan(LogPass& pass, const ProtocolMatcher& protocols, const ReadPoint& point) {
  switch (point.Phase) {
    case ReadPhase::kPassStart:
      return false;  // the next pass begins with the line held
    case ReadPhase::kTransferBlock:
      ReadTransferBlock(pass, point.Protocol, protocols.Name(point.Protocol));
      return false;
    case ReadPhase::kPasswordSearch:
      SearchPassword(pass, point.Tries);
      EndPasswordSearch(pass);
      break;
    case ReadPhase::kLoginScan:
      break;
  }
  // The scan goes on to its end in this pass, as it would have gone on had
  // the log been longer then: the window is tested only between passes.
  if (!ScanReadsOn(pass)) FindNextLogin(pass);
  return true;
}

void CountConnect(LogPass& pass) {
  if (pass.LoginLine.Empty() || pass.LoginLine.Checked()) return;
  std::string_view line = pass.LoginLine.View();
  std::size_t speed = SpeedOf(line);
  if (speed == kSpeedCount) {
    pass.LoginLine.MarkChecked();  // left waiting, as it stands
    return;
  }
  AddToCounter(pass.Days.CurrentDay.ConnectsBySpeed[speed], 1);
  CountHour(line, pass.Days.CurrentDay);
  pass.LoginLine.Clear();
}

void CountTransfers(LogPass& pass, const ProtocolMatcher& protocols) {
  std::string_view line = pass.LineBuffer.View();
  std::size_t protocol = protocols.Match(line);
  if (protocol == 0) return;
  std::string_view name = protocols.Name(protocol);
  if (OpensBlock(line, name)) {
    ReadTransferBlock(pass, protocol, name);
    return;
  }
  std::int64_t files = FilesOf(line);
  if (files != 0) AddTransfers(line, pass.Days.CurrentDay, files, protocol);
}

}  // namespace qz
