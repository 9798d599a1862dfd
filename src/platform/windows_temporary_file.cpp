// The temporary files of the safe replacement on Windows
// (platform/temporary_file.h): named as elsewhere, created new in the
// directory of the file they replace, and moved over it write-through.
//
// Ctrl-C, Ctrl-Break and the console's close reach the process on a thread of
// their own. The handler takes the lock that every create, rename and removal
// holds, so it never finds a file half known, removes the temporary files in
// hand and ends the process at once with the exit code a shell gives for the
// signal that does the same elsewhere: 130 for Ctrl-C and Ctrl-Break (SIGINT),
// 129 for the console's close (SIGHUP), 143 for a log-off or shut-down
// (SIGTERM).
#include "platform/temporary_file.h"

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/temporary_name.h"
#include "platform/windows_files.h"

namespace qz {
namespace {

constexpr int kMostAttempts = 1000;  // only a broken random source repeats a name

constexpr int kHangUp = 1, kInterrupt = 2, kTerminate = 15;  // the signals' numbers elsewhere

// The temporary files the console handler removes, each by its full path.
// Every change and the handler hold stop_lock.
struct ArmedTemporary {
  bool Armed = false;
  std::wstring Path;
};
ArmedTemporary armed_temporaries[kMostTemporaries];
std::mutex stop_lock;

std::optional<int> Arm(const std::wstring& path) {
  for (int slot = 0; slot < kMostTemporaries; ++slot) {
    ArmedTemporary& armed = armed_temporaries[slot];
    if (armed.Armed) continue;
    armed = ArmedTemporary{true, path};
    return slot;
  }
  return std::nullopt;
}

void Disarm(int slot) { armed_temporaries[slot] = ArmedTemporary{}; }

BOOL WINAPI RemoveTemporaryAndStop(DWORD event) {
  int signal_number = event == CTRL_CLOSE_EVENT                                    ? kHangUp
                      : event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT ? kTerminate
                                                                                   : kInterrupt;
  stop_lock.lock();  // held until the process ends
  for (const ArmedTemporary& armed : armed_temporaries) {
    if (armed.Armed) Sys().DeleteFile(armed.Path.c_str());
  }
  Sys().ExitNow(128 + signal_number);
  return TRUE;
}

// 64 bits of the system's random source; nothing should it fail.
std::optional<std::uint64_t> RandomBits() {
  unsigned int low = 0, high = 0;
  if (Sys().RandS(&low) == 0 && Sys().RandS(&high) == 0) return (static_cast<std::uint64_t>(high) << 32) | low;
  return std::nullopt;
}

std::optional<DWORD> LeftoverProcess(std::string_view name) {
  std::optional<std::uint64_t> process = TemporaryNameProcess(name, TemporaryForms::kRandom, MAXDWORD);
  if (!process) return std::nullopt;
  return static_cast<DWORD>(*process);
}

// A process that cannot be opened for want of rights is there all the same.
bool ProcessExists(DWORD pid) {
  HANDLE process = Sys().OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return Sys().GetLastError() == ERROR_ACCESS_DENIED;
  FileDescriptor held(FdOf(process));
  DWORD code = 0;
  return !Sys().GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
}

}  // namespace

// The new file's permissions are those the directory passes on; the mode
// has no part on Windows.
SystemStatus TemporaryFile::Create(int directory, mode_t /*mode*/, std::optional<TemporaryFile>& created) {
  created.reset();
  std::lock_guard held(stop_lock);
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    std::string name = NewTemporaryName(Sys().GetCurrentProcessId(), RandomBits());
    std::wstring path = PathIn(directory, name);
    if (path.empty()) return Failed(LastErrno());
    HANDLE file = Sys().CreateFile(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (file != INVALID_HANDLE_VALUE) {
      std::optional<int> slot = Arm(path);
      if (slot) {
        created.emplace(TemporaryFile(directory, std::move(name), FileDescriptor(FdOf(file)), *slot));
        return kSucceeded;
      }
      Sys().Close(FdOf(file));
      Sys().DeleteFile(path.c_str());
      return Failed(EMFILE);
    }
    int error = LastErrno();
    if (error != EEXIST) return Failed(error);
  }
  return Failed(EEXIST);
}

TemporaryFile::~TemporaryFile() {
  if (name_.empty()) return;
  std::lock_guard held(stop_lock);
  file_.Close();
  Sys().DeleteFile(armed_temporaries[slot_].Path.c_str());
  Disarm(slot_);
}

SystemStatus TemporaryFile::RenameTo(const std::string& name) {
  std::lock_guard held(stop_lock);
  std::wstring target = PathIn(directory_, name);
  if (target.empty()) return Failed(LastErrno());
  file_.Close();  // a file is moved closed
  if (!Sys().MoveFileEx(armed_temporaries[slot_].Path.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Failed(LastErrno());
  }
  name_.clear();
  Disarm(slot_);
  return kSucceeded;
}

// Windows swaps no two names in one step.
TemporaryFile::Swap TemporaryFile::SwapInto(const std::string& /*name*/,
                                            const std::function<bool(const struct stat&)>& /*replaceable*/) {
  errno = EINVAL;
  return Swap::kFailed;
}

void InstallStopSignalHandlers() { Sys().SetConsoleCtrlHandler(RemoveTemporaryAndStop, TRUE); }

void RemoveLeftoverTemporaries(int directory) {
  std::wstring path = PathOfHandle(directory);
  if (path.empty()) return;
  if (path.back() != L'\\') path += L'\\';
  WIN32_FIND_DATAW found{};
  HANDLE search = Sys().FindFirstFile((path + L".qzlogans-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::optional<DWORD> process = LeftoverProcess(Utf8OfWide(found.cFileName));
    if (!process || *process == Sys().GetCurrentProcessId() || ProcessExists(*process)) continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    Sys().DeleteFile((path + found.cFileName).c_str());
  } while (Sys().FindNextFile(search, &found));
  Sys().FindClose(search);
}

}  // namespace qz
