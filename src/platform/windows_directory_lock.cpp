// The directory locks on Windows (platform/directory_lock.h): each lock is a
// byte-range lock of the whole lock file (LockFileEx, exclusive), which the
// system drops when the handle closes or the process ends, however it ends.
// The lock file is opened without FILE_SHARE_DELETE, so no other process can
// remove or replace it while a run holds it, and its name always leads to the
// file locked. Who may open it is what the directory's permissions give.
#include "platform/directory_lock.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/temporary_file.h"
#include "platform/windows_files.h"

namespace qz {
namespace {

constexpr std::chrono::milliseconds kRetryInterval{10};

constexpr DWORD kLockShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE CreateLockFile(const std::wstring& path, DWORD disposition) {
  return Sys().CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, kLockShare, disposition,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
}

enum class LockFileState { kOpened, kNothingToGuard, kRefused };

// Opens the lock file for writing, creating it when missing; one that is a
// directory or a reparse point, or that was swapped between the look and the
// open, is refused.
LockFileState OpenLockFile(const PlacedFile& place, FileDescriptor& lock_file) {
  std::wstring path = PathIn(place.Directory.Get(), place.Name);
  if (path.empty()) return LockFileState::kRefused;
  if (!place.Exists) {
    lock_file = FileDescriptor(FdOf(CreateLockFile(path, CREATE_NEW)));
    if (lock_file.IsOpen()) return LockFileState::kOpened;
    if (LastErrno() != EEXIST) return LockFileState::kNothingToGuard;  // the directory takes no new file
  }
  EntryLook found = LookAtEntry(path);
  if (found.Error != 0 || found.Directory() || found.ReparsePoint()) return LockFileState::kRefused;
  lock_file = FileDescriptor(FdOf(CreateLockFile(path, OPEN_EXISTING)));
  EntryLook opened = lock_file.IsOpen() ? LookAtHandle(lock_file.Get()) : EntryLook{EIO, {}};
  if (opened.Error != 0 || !SameFile(opened.Info, found.Info) ||
      Sys().GetFileType(HandleOf(lock_file.Get())) != FILE_TYPE_DISK) {
    lock_file = FileDescriptor();
    return LockFileState::kRefused;
  }
  return LockFileState::kOpened;
}

enum class Attempt { kLocked, kHeldByAnother, kNotSupported };

Attempt TryLock(int fd) {
  OVERLAPPED from_start{};
  if (Sys().LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                       &from_start)) {
    return Attempt::kLocked;
  }
  DWORD error = Sys().GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Attempt::kHeldByAnother : Attempt::kNotSupported;
}

Attempt TakeLock(const DirectoryGuard& guard, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    Attempt attempt = TryLock(guard.LockFile.Get());
    if (attempt != Attempt::kHeldByAnother || std::chrono::steady_clock::now() >= deadline) return attempt;
    std::this_thread::sleep_for(kRetryInterval);
  }
}

// Which lock file a guard holds: the path its handle names, the same for
// every run, so that runs lock in one order and a file added twice is known.
std::wstring LockFilePath(const DirectoryGuard& guard) {
  return guard.LockFile.IsOpen() ? PathOfHandle(guard.LockFile.Get()) : std::wstring();
}

}  // namespace

void DirectoryLocks::Add(std::string_view dos_directory, std::string_view lock_name) {
  FileDescriptor directory = OpenDosDirectory(dos_directory);
  if (!directory.IsOpen()) return;
  std::string lock_path(dos_directory);
  lock_path += lock_name;
  std::optional<PlacedFile> place = PlaceDosPath(lock_path);
  DirectoryGuard guard;
  guard.DosDirectory = dos_directory;
  guard.Directory = std::move(directory);
  LockFileState state = LockFileState::kRefused;
  if (place) {
    guard.Place = std::move(*place);
    state = OpenLockFile(guard.Place, guard.LockFile);
  } else if (!HasDosEntry(guard.Directory.Get(), lock_name)) {
    state = LockFileState::kNothingToGuard;
  }
  if (state == LockFileState::kNothingToGuard) return;
  std::wstring path = LockFilePath(guard);
  for (const DirectoryGuard& known : guards_) {
    if (!path.empty() && LockFilePath(known) == path) return;
  }
  guards_.push_back(std::move(guard));
}

SystemStatus DirectoryLocks::LockAll(std::chrono::milliseconds wait, std::vector<std::string>& unguarded) {
  std::vector<std::pair<std::wstring, DirectoryGuard*>> order;
  for (DirectoryGuard& guard : guards_) order.emplace_back(LockFilePath(guard), &guard);
  std::sort(order.begin(), order.end());
  auto deadline = std::chrono::steady_clock::now() + wait;
  for (auto& [path, guard] : order) {
    if (!guard->LockFile.IsOpen()) return Failed(EACCES);
    Attempt taken = TakeLock(*guard, deadline);
    if (taken == Attempt::kHeldByAnother) return Failed(EAGAIN);
    guard->Unguarded = taken == Attempt::kNotSupported;
  }
  for (const DirectoryGuard& guard : guards_) {
    if (guard.Unguarded && std::find(unguarded.begin(), unguarded.end(), guard.DosDirectory) == unguarded.end()) {
      unguarded.push_back(guard.DosDirectory);
    }
  }
  return kSucceeded;
}

void DirectoryLocks::RemoveLeftoverTemporaries() const {
  for (const DirectoryGuard& guard : guards_) qz::RemoveLeftoverTemporaries(guard.Directory.Get());
}

}  // namespace qz
