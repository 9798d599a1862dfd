// The temporary files of the safe replacement. Each is named
// ".qzlogans-<process id>-<16 hex digits>.tmp", the digits drawn at random, so
// no other account can foresee and block the name (platform/temporary_name.h,
// the same for both systems); it is created with O_EXCL and O_NOFOLLOW in the
// directory of the file it will replace, and renamed over that file when it
// is whole.
//
// At most three exist at a time (a run makes the statistics file's and the
// history's ready while it replaces the resume record). While they do, SIGINT, SIGTERM and SIGHUP
// remove them before the process ends by the signal (exit code 128 plus the
// signal number to a shell).
// What kill -9 or a power cut leaves behind, a later run removes: see
// RemoveLeftoverTemporaries.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_descriptor.h"
#include "platform/system_status.h"

namespace qz {

inline constexpr int kMostTemporaries = 3;

class TemporaryFile {
 public:
  // A new, empty temporary file in `directory` (a descriptor of it) with
  // permission bits `mode` less the umask, set in `created`; a failure when
  // none can be created, EMFILE when kMostTemporaries exist already.
  static SystemStatus Create(int directory, mode_t mode, std::optional<TemporaryFile>& created);

  TemporaryFile(TemporaryFile&& other) noexcept
      : directory_(other.directory_), name_(std::move(other.name_)), file_(std::move(other.file_)), slot_(other.slot_) {
    other.name_.clear();
  }
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // Removes the file unless it was renamed into place.
  ~TemporaryFile();

  int Fd() const { return file_.Get(); }
  // Closes the file; false when the close reports a write error.
  bool Close() { return file_.Close(); }
  // Renames the file over `name` in its directory; then it is no temporary.
  // On a failure it stays a temporary, removed when it goes.
  SystemStatus RenameTo(const std::string& name);

  // Puts the file in the place of `name` by swapping the two names in one
  // step, so that `name` never lacks a file, and keeps it there when
  // `replaceable` accepts what lay there (looked at without following a
  // link), which then takes the temporary name and goes as a temporary does.
  // Else it swaps back, and again until the temporary name holds this file,
  // since a process swapping the same name at the same time may have handed
  // over one of its own first; it gives up after about a second. No stop
  // signal lands between the swaps.
  enum class Swap { kPlaced, kSwappedBack, kFailed };  // kFailed: errno says why (EINVAL: no such swap there)
  Swap SwapInto(const std::string& name, const std::function<bool(const struct stat&)>& replaceable);

 private:
  TemporaryFile(int directory, std::string name, FileDescriptor file, int slot)
      : directory_(directory), name_(std::move(name)), file_(std::move(file)), slot_(slot) {}

  int directory_;
  std::string name_;  // empty once renamed or handed on
  FileDescriptor file_;
  int slot_;  // where the stop signals' handler finds it
};

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files that exist at
// the time and then end the process by that signal. A signal the process was
// started with ignored (nohup, a background job) stays ignored.
void InstallStopSignalHandlers();

// Removes from the directory (a descriptor open for reading) the temporary
// files of this tool's naming, of either form it has used, whose process no
// longer exists. Another program's files, and those of a running process, stay.
void RemoveLeftoverTemporaries(int directory);

}  // namespace qz
