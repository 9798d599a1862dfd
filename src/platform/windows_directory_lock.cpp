// The directory locks on Windows (platform/directory_lock.h): each lock is a
// byte-range lock of the whole lock file (LockFileEx, exclusive), which the
// system drops when the handle closes or the process ends, however it ends.
// The lock file is opened without FILE_SHARE_DELETE, so no other process can
// remove or replace it while a run holds it, and its name always leads to the
// file locked. Who may open it is what the directory's permissions give.
// Which file it is (the order runs lock in) is its volume's serial number and
// its file index, the same for every run.
#include "platform/directory_lock.h"

#include <cerrno>
#include <cstdint>
#include <thread>

#include "platform/lock_file.h"
#include "platform/windows_files.h"

namespace qz {
namespace {

constexpr std::chrono::milliseconds kRetryInterval{10};

constexpr DWORD kLockShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE CreateLockFile(const std::wstring& path, DWORD disposition) {
  return Sys().CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, kLockShare, disposition,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
}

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

LockAttempt TryLock(int fd) {
  OVERLAPPED from_start{};
  if (Sys().LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                       &from_start)) {
    return LockAttempt::kLocked;
  }
  DWORD error = Sys().GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? LockAttempt::kHeldByAnother
                                                                    : LockAttempt::kNotSupported;
}

}  // namespace

LockFileState OpenGuard(DirectoryGuard& guard) {
  LockFileState state = OpenLockFile(guard.Place, guard.LockFile);
  EntryLook look = state == LockFileState::kOpened ? LookAtHandle(guard.LockFile.Get()) : EntryLook{EIO, {}};
  if (look.Error == 0) {
    guard.Device = look.Info.dwVolumeSerialNumber;
    guard.Inode = (static_cast<std::uint64_t>(look.Info.nFileIndexHigh) << 32) | look.Info.nFileIndexLow;
  }
  return state;
}

// The lock file's name always leads to the file locked: no other process
// can replace it while it is open.
LockAttempt TakeLock(DirectoryGuard& guard, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    LockAttempt attempt = TryLock(guard.LockFile.Get());
    if (attempt != LockAttempt::kHeldByAnother || std::chrono::steady_clock::now() >= deadline) return attempt;
    std::this_thread::sleep_for(kRetryInterval);
  }
}

}  // namespace qz
