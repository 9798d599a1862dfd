#include "log/call_recognition.h"

#include "platform/fatal_error.h"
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

bool HasPassword(const LogLine& line) { return FirstAt(line.View(), "PASS", kPasswordColumn); }

}  // namespace

void FindNextLogin(LogState& log, DayState& days) {
  for (;;) {
    std::string_view event = CopyText(log.LineBuffer.View(), kEventColumn, kEventLength);
    if (event == "CONNEC" || event == "DISCON") log.LoggedIn = false;
    if (event == "ANSWER") {
      log.LoggedIn = true;
      log.LoginLine = log.LineBuffer;
      CheckPassword(log, days);
      if (!log.LoggedIn) log.LoginLine = log.LineBuffer;
    }
    ReadLogLine(log, days);
    if (log.File->AtEnd() || log.LoggedIn) return;
  }
}

void CheckPassword(LogState& log, DayState& days) {
  log.LoggedIn = HasPassword(log.LineBuffer);
  for (std::size_t tries = 0; tries < kPasswordSearchLines && !log.LoggedIn; ++tries) {
    ReadLogLine(log, days);
    log.LoggedIn = HasPassword(log.LineBuffer);
  }
}

void CountConnect(LogState& log, DayRecord& day) {
  if (log.LoginLine.Empty()) return;
  for (std::size_t speed = 0; speed < kSpeedList.size(); ++speed) {
    if (FirstAt(log.LoginLine.View(), kSpeedList[speed], kSpeedColumn)) {
      AddToCounter(day.ConnectsBySpeed[speed], 1);
      CountHour(log.LoginLine.View(), day);
      log.LoginLine = "";
      return;
    }
  }
}

void CountHour(std::string_view line, DayRecord& day) {
  std::int64_t hour = 0;
  bool valid = ConvertNumber(CopyText(line, kHourColumn, 2), hour);
  if (hour == 24) hour = 0;  // an unnormalised midnight in the first dated line
  if (!valid || hour < 0 || hour >= static_cast<std::int64_t>(kHourCount)) {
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
    // A transfer block: every line up to the one naming the protocol again
    // counts one file per direction it shows.
    for (;;) {
      ReadLogLine(log, days);
      AddTransfers(log.LineBuffer.View(), days.CurrentDay, 1, protocol);
      if (FirstAt(log.LineBuffer.View(), name, kProtocolColumn) || log.File->AtEnd()) return;
    }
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
  std::string_view count_text = files > x + 4 ? CopyText(line, x + 3, files - x - 4) : std::string_view();
  std::int64_t count = 0;
  if (ConvertNumber(count_text, count)) AddTransfers(line, days.CurrentDay, count, protocol);
}

void AddTransfers(std::string_view line, DayRecord& day, std::int64_t count, std::size_t protocol) {
  TransferCounts& counts = day.Transfers[protocol - 1];
  if (line.find("TX:") != std::string_view::npos) AddToCounter(counts.Sent, count);
  if (line.find("RX:") != std::string_view::npos) AddToCounter(counts.Received, count);
}

}  // namespace qz
