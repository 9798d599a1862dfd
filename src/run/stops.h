// FatalError: the stops of a run, with their codes and messages. The run
// throws them itself from what the layers below report: a status of the
// statistics file's load or save, the resume record's, a bulletin's write,
// the locks', a history that cannot be read; a ReadFailure (platform) of a file read after its open; an
// InvalidLogLine (log) from deep in the read loop. It unwinds to RunProgram,
// which prints an empty line and the message of its code and ends the process
// with exit code 1.
#pragma once

#include <array>
#include <string_view>

#include "platform/stop.h"
#include "platform/system_status.h"

namespace qz {

enum class FatalErrorCode {
  kWrongArgumentCount = 30,
  kNoBulletins = 31,
  kInvalidDate = 32,
  kSaveDatafile = 33,
  kInvalidLogLine = 34,
  kWriteFile = 35,
  kReadDatafile = 36,  // statistics file too short or unreadable
  kReadFile = 37,      // a read error after the open
  kLockDatafile = 38,  // another run held the files too long
  kReadHistory = 39,   // a history that cannot be read as the tool writes it
};

using FatalError = Stop<FatalErrorCode>;

// What each stop prints after its empty line: the message and then the
// stop's text on one line, or, for the two stops of a wrong command line,
// the message (if any) and the usage text.
struct FatalMessage {
  FatalErrorCode Code;
  std::string_view Message;
  bool ShowsUsage = false;
};

inline constexpr std::array<FatalMessage, 10> kFatalMessages = {{
    {FatalErrorCode::kWrongArgumentCount, "", true},
    {FatalErrorCode::kNoBulletins, "No bulletins requested.\n\n", true},
    {FatalErrorCode::kInvalidDate, "Invalid date supplied: "},
    {FatalErrorCode::kSaveDatafile, "Unable to save datafile: "},
    {FatalErrorCode::kInvalidLogLine, "Invalid line in LOG file: "},
    {FatalErrorCode::kWriteFile, "Unable to write file: "},
    {FatalErrorCode::kReadDatafile, "Unable to read datafile: "},
    {FatalErrorCode::kReadFile, "Unable to read file: "},
    {FatalErrorCode::kLockDatafile, "Unable to lock datafile: "},
    {FatalErrorCode::kReadHistory, "Unable to read history: "},
}};

static_assert(HoldsEveryCodeInOrder(kFatalMessages));

// Stops the run with `code`, naming `file`, when `status` failed.
inline void StopOnFailure(SystemStatus status, FatalErrorCode code, std::string_view file) {
  if (!status.Ok()) throw FatalError(code, file);
}

}  // namespace qz
