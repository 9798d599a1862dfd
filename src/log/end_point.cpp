/*
 * Keeps in LogPass the one point from which a later run resumes. EndState decides who may write
 * it: a pass start is stored only while nothing is, whereas a read also replaces a tentative point
 * and makes it final. KeepCountedLogin runs after the loop and refreshes the login line even in a
 * final point.
 */
#include "log/end_point.h"

namespace qz {

void NotePassStart(LogPass& pass, EndPointState state) {
  if (pass.EndState != EndPointState::kNone) return;
  // Phase, Tries and Protocol stay at ReadPoint's defaults here.
  pass.End = ReadPoint{};
  pass.End.LoggedIn = pass.LoggedIn;
  pass.End.Line = pass.LineBuffer.View();
  pass.End.LoginLine = pass.LoginLine.View();
  pass.End.LoginLineEnd = pass.LoginLine.End();
  pass.End.Offset = pass.File->Offset();
  pass.End.CurrentDayNumber = pass.Days.CurrentDayNumber;
  pass.EndState = state;
}

void NoteRead(LogPass& pass, ReadPlace place, bool before_last_line) {
  if (pass.EndState == EndPointState::kFinal) return;
  ReadPoint& point = pass.End;
  // The reset drops the Line that a tentative pass start may have stored.
  point = ReadPoint{};
  point.Phase = place.Phase;
  // Tries and Protocol must fit in eight bits; 256 would become 0.
  point.Tries = static_cast<std::uint8_t>(place.Tries);
  point.Protocol = static_cast<std::uint8_t>(place.Protocol);
  point.LoggedIn = place.LoggedIn;
  point.LoginLine = pass.LoginLine.View();
  point.LoginLineEnd = pass.LoginLine.End();
  point.Offset = before_last_line ? pass.File->UnendedLineStart() : pass.File->Offset();
  point.CurrentDayNumber = pass.Days.CurrentDayNumber;
  pass.EndState = EndPointState::kFinal;
}

void NoteScanEnd(LogPass& pass) {
  if (pass.File->LastLineUnended()) {
    NoteRead(pass, ReadPlace{ReadPhase::kLoginScan, pass.LoggedIn}, true);
  } else {
    NotePassStart(pass, EndPointState::kTentative);
  }
}

void NoteBlockRead(LogPass& pass, std::size_t protocol, bool before_last_line) {
  if (!pass.LoggedIn) return;
  NoteRead(pass, ReadPlace{ReadPhase::kTransferBlock, true, 0, protocol}, before_last_line);
}

void NoteNothingNew(LogPass& pass, const ReadPoint& point) {
  pass.End = point;
  // Final, so that NotePassStart and NoteRead leave the copied point alone.
  pass.EndState = EndPointState::kFinal;
}

void KeepCountedLogin(LogPass& pass) {
  if (pass.End.Phase == ReadPhase::kPasswordSearch) return;
  pass.End.LoginLine = pass.LoginLine.View();
  pass.End.LoginLineEnd = pass.LoginLine.End();
}

}  // namespace qz
