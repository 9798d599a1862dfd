#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>

#include "platform/dos_file.h"
#include "platform/temporary_file.h"

namespace qz {
namespace {

// How often a waiting run looks again: short beside a run, and a run that
// waits for none pays nothing for it.
constexpr std::chrono::milliseconds kRetryInterval{10};

// The lock file may be opened by exactly the classes of accounts that may
// write the directory (in a sticky directory, by its owner alone), and by no
// one else: a read lock, which any reader could take, would hold up a run.
mode_t LockFileMode(const struct stat& directory) {
  if (directory.st_mode & S_ISVTX) return 0600;
  mode_t mode = 0600;
  if (directory.st_mode & S_IWGRP) mode |= 0060;
  if (directory.st_mode & S_IWOTH) mode |= 0006;
  return mode;
}

// A new lock file belongs to the directory's owner and group, so that a run
// as root leaves it to the board's user (root may set both; another user
// sets the group where it is one of theirs).
void GiveToDirectoryOwner(int lock_file, int directory) {
  struct stat owner {};
  if (fstat(directory, &owner) != 0) return;
  if (fchown(lock_file, owner.st_uid, owner.st_gid) != 0) (void)fchown(lock_file, static_cast<uid_t>(-1), owner.st_gid);
  (void)fchmod(lock_file, LockFileMode(owner));
}

enum class LockFileState { kOpened, kNothingToGuard, kRefused };

// Opens the lock file for writing, creating it when missing; a file that is
// there is looked at before it is opened, so that no FIFO or device is.
LockFileState OpenLockFile(const PlacedFile& place, FileDescriptor& lock_file) {
  int directory = place.Directory.Get();
  const char* name = place.Name.c_str();
  constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (!place.Exists) {
    lock_file = FileDescriptor(openat(directory, name, kOpenFlags | O_CREAT | O_EXCL, 0600));
    if (lock_file.IsOpen()) {
      GiveToDirectoryOwner(lock_file.Get(), directory);
      return LockFileState::kOpened;
    }
    if (errno != EEXIST) return LockFileState::kNothingToGuard;  // the directory takes no new file
  }
  struct stat found {};
  if (fstatat(directory, name, &found, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(found.st_mode)) {
    return LockFileState::kRefused;
  }
  lock_file = FileDescriptor(openat(directory, name, kOpenFlags));
  struct stat opened {};
  if (!lock_file.IsOpen() || fstat(lock_file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    lock_file = FileDescriptor();
    return LockFileState::kRefused;
  }
  return LockFileState::kOpened;
}

// A lock file the walk could not reach: when its name is there (a link that
// may not be followed, or one that leads nowhere) it is refused; otherwise
// the directory cannot be searched, so this run cannot write there either.
LockFileState UnreachedLockFile(int directory, std::string_view lock_name) {
  struct stat entry {};
  bool there = fstatat(directory, std::string(lock_name).c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
  return there ? LockFileState::kRefused : LockFileState::kNothingToGuard;
}

enum class Attempt { kLocked, kHeldByAnother, kNotSupported };

Attempt TryLock(int fd) {
  struct flock whole_file {};
  whole_file.l_type = F_WRLCK;
  whole_file.l_whence = SEEK_SET;
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &whole_file) == 0) return Attempt::kLocked;
    if (errno == EAGAIN || errno == EACCES) return Attempt::kHeldByAnother;
    // A file system without such locks: the run goes on unguarded rather
    // than never again.
    if (errno != EINTR) return Attempt::kNotSupported;
  }
}

}  // namespace

void DirectoryLocks::Add(std::string_view dos_directory, std::string_view lock_name) {
  FileDescriptor directory = OpenDosDirectory(dos_directory);
  if (!directory.IsOpen()) return;
  std::string lock_path(dos_directory);
  lock_path += lock_name;
  std::optional<PlacedFile> place = PlaceDosPath(lock_path);
  Guard guard{std::move(directory), FileDescriptor()};
  LockFileState state =
      place ? OpenLockFile(*place, guard.LockFile) : UnreachedLockFile(guard.Directory.Get(), lock_name);
  if (state == LockFileState::kNothingToGuard) return;
  struct stat info {};
  if (state == LockFileState::kOpened && fstat(guard.LockFile.Get(), &info) == 0) {
    for (const Guard& known : guards_) {
      if (known.LockFile.IsOpen() && known.Device == info.st_dev && known.Inode == info.st_ino) return;
    }
    guard.Device = info.st_dev;
    guard.Inode = info.st_ino;
  }
  guards_.push_back(std::move(guard));
}

bool DirectoryLocks::LockAll(std::chrono::milliseconds wait) {
  std::sort(guards_.begin(), guards_.end(), [](const Guard& a, const Guard& b) {
    return a.Device != b.Device ? a.Device < b.Device : a.Inode < b.Inode;
  });
  auto deadline = std::chrono::steady_clock::now() + wait;
  for (const Guard& guard : guards_) {
    if (!guard.LockFile.IsOpen()) return false;
    while (TryLock(guard.LockFile.Get()) == Attempt::kHeldByAnother) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(kRetryInterval);
    }
  }
  return true;
}

void DirectoryLocks::RemoveLeftoverTemporaries() const {
  for (const Guard& guard : guards_) qz::RemoveLeftoverTemporaries(guard.Directory.Get());
}

}  // namespace qz
