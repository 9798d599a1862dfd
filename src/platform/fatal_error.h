// FatalError: the stop of run control, the day table, the log analysis and
// the bulletin writer. It unwinds to main, which prints an empty line and the
// message of its code and ends the process with exit code 1.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qz {

enum class FatalErrorCode {
  kWrongArgumentCount = 30,  // the usage text only
  kNoBulletins = 31,         // "No bulletins requested." and the usage text
  kInvalidDate = 32,         // "Invalid date supplied: "
  kSaveDatafile = 33,        // "Unable to save datafile: "
  kInvalidLogLine = 34,      // "Invalid line in LOG file: "
  kWriteFile = 35,           // "Unable to write file: "
  kReadDatafile = 36,        // "Unable to read datafile: " (statistics file too short or unreadable)
  kReadFile = 37,            // "Unable to read file: " (a read error after the open)
  kLockDatafile = 38,        // "Unable to lock datafile: " (another run held the files too long)
};

class FatalError : public std::runtime_error {
 public:
  FatalError(FatalErrorCode code, std::string_view text)
      : std::runtime_error(std::string(text)), code_(code), text_(text.substr(0, 255)) {}

  FatalErrorCode Code() const { return code_; }
  const std::string& Text() const { return text_; }

 private:
  FatalErrorCode code_;
  std::string text_;
};

}  // namespace qz
