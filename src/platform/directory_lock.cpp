#include "platform/directory_lock.h"

#include <cerrno>
#include <optional>
#include <thread>

#include "platform/lock_file.h"
#include "platform/system_calls.h"
#include "platform/temporary_file.h"

namespace qz {
namespace {

// How often a waiting run looks again: short beside a run, and a run that
// waits for none pays nothing for it.
constexpr std::chrono::milliseconds kRetryInterval{10};

constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The permission bits that let only accounts that may write the directory
// open the lock file: the group's only when the file's group is the
// directory's.
mode_t WritersBits(const struct stat& directory, gid_t file_group) {
  mode_t bits = 0600;
  if ((directory.st_mode & S_IWGRP) && file_group == directory.st_gid) bits |= 0060;
  if (directory.st_mode & S_IWOTH) bits |= 0006;
  return bits;
}

// A new lock file may be opened by exactly the classes of accounts that may
// write the directory, and in a sticky directory by its owner alone.
mode_t NewLockFileMode(const struct stat& directory, gid_t file_group) {
  return (directory.st_mode & S_ISVTX) ? 0600 : WritersBits(directory, file_group);
}

// A new lock file belongs to the directory's owner and group, so that a run
// as root leaves it to the board's user (root may set both; another user
// sets the group where it is one of theirs).
void GiveToDirectoryOwner(int lock_file, const struct stat& directory) {
  if (Sys().FChown(lock_file, directory.st_uid, directory.st_gid) != 0) {
    (void)Sys().FChown(lock_file, static_cast<uid_t>(-1), directory.st_gid);
  }
  struct stat made {};
  if (Sys().FStat(lock_file, &made) == 0) (void)Sys().FChmod(lock_file, NewLockFileMode(directory, made.st_gid));
}

// Whether only accounts that may write the directory can open the lock file.
// Its owner may change its mode at will, so the owner must be one of them:
// root, the directory's owner, this run's own user, or anyone where anyone
// may write the directory.
bool OpensOnlyToWriters(const struct stat& file, const struct stat& directory) {
  bool owner_writes = file.st_uid == 0 || file.st_uid == directory.st_uid || file.st_uid == Sys().GetEUid() ||
                      (directory.st_mode & S_IWOTH) != 0;
  return owner_writes && (file.st_mode & 07777 & ~WritersBits(directory, file.st_gid)) == 0;
}

// The lock file as its name finds it, looked at and not opened, so that no
// FIFO or device is: only a regular file will do.
bool LookAtLockFile(const PlacedFile& place, struct stat& found) {
  return Sys().FStatAt(place.Directory.Get(), place.Name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(found.st_mode);
}

LockAttempt TryLock(int fd) {
  struct flock whole_file {};
  whole_file.l_type = F_WRLCK;
  whole_file.l_whence = SEEK_SET;
  for (;;) {
    if (Sys().SetLock(fd, &whole_file) == 0) return LockAttempt::kLocked;
    if (errno == EAGAIN || errno == EACCES) return LockAttempt::kHeldByAnother;
    if (errno != EINTR) return LockAttempt::kNotSupported;
  }
}

// Puts a new lock file, made as a missing one is, in the place of one that
// lets others open it; false when this run may not. No lock on the old file
// is waited for, since another account may hold one. Runs that met the old
// file at once agree on one new file: each locks its new file and then swaps
// its name with the lock file's in one step, and keeps the swap only when
// what it took out still lets others open it. The first to swap so replaces
// the old file; a later one has taken out the first one's file and swaps
// back, and a run that found the later one's file in place meanwhile waits
// for it, as it is locked, and then finds the name moved on. Where the file
// system cannot swap names the new file is renamed over the old one, and
// only the check that the name still leads to the file locked keeps such
// runs apart.
bool ReplaceLockFile(const PlacedFile& place, const struct stat& directory) {
  std::optional<TemporaryFile> fresh;
  if (!TemporaryFile::Create(place.Directory.Get(), 0600, fresh).Ok()) return false;
  GiveToDirectoryOwner(fresh->Fd(), directory);
  (void)TryLock(fresh->Fd());  // a file system without locks is named when the lock file is locked
  auto others_may_open = [&](const struct stat& old) {
    return S_ISREG(old.st_mode) && !OpensOnlyToWriters(old, directory);
  };
  if (fresh->SwapInto(place.Name, others_may_open) != TemporaryFile::Swap::kFailed) return true;
  return (errno == EINVAL || errno == ENOSYS) && fresh->RenameTo(place.Name).Ok();
}

// Makes sure only those who may write the directory can open the lock file
// `found` names, replacing it when need be; `found` then names the new one.
bool OnlyWritersMayOpen(const PlacedFile& place, const struct stat& directory, struct stat& found) {
  if (OpensOnlyToWriters(found, directory)) return true;
  return ReplaceLockFile(place, directory) && LookAtLockFile(place, found) && OpensOnlyToWriters(found, directory);
}

// Opens the lock file for writing, creating it when missing.
LockFileState OpenLockFile(const PlacedFile& place, FileDescriptor& lock_file) {
  int directory = place.Directory.Get();
  const char* name = place.Name.c_str();
  struct stat owner {};
  if (Sys().FStat(directory, &owner) != 0) return LockFileState::kRefused;
  if (!place.Exists) {
    lock_file = FileDescriptor(Sys().OpenAt(directory, name, kOpenFlags | O_CREAT | O_EXCL, 0600));
    if (lock_file.IsOpen()) {
      GiveToDirectoryOwner(lock_file.Get(), owner);
      return LockFileState::kOpened;
    }
    if (errno != EEXIST) return LockFileState::kNothingToGuard;  // the directory takes no new file
  }
  struct stat found {};
  if (!LookAtLockFile(place, found) || !OnlyWritersMayOpen(place, owner, found)) return LockFileState::kRefused;
  lock_file = FileDescriptor(Sys().OpenAt(directory, name, kOpenFlags, 0));
  struct stat opened {};
  if (!lock_file.IsOpen() || Sys().FStat(lock_file.Get(), &opened) != 0 || opened.st_dev != found.st_dev ||
      opened.st_ino != found.st_ino) {
    lock_file = FileDescriptor();
    return LockFileState::kRefused;
  }
  return LockFileState::kOpened;
}

// Whether the lock file's name still leads to the file the guard locked.
bool StillInPlace(const DirectoryGuard& guard) {
  struct stat entry {};
  return LookAtLockFile(guard.Place, entry) && entry.st_dev == guard.Device && entry.st_ino == guard.Inode;
}

}  // namespace

LockFileState OpenGuard(DirectoryGuard& guard) {
  LockFileState state = OpenLockFile(guard.Place, guard.LockFile);
  struct stat info {};
  if (state == LockFileState::kOpened && Sys().FStat(guard.LockFile.Get(), &info) == 0) {
    guard.Device = info.st_dev;
    guard.Inode = info.st_ino;
  }
  return state;
}

// A lock file another run replaced meanwhile is given up for the one now in
// its place (closing it drops its lock).
LockAttempt TakeLock(DirectoryGuard& guard, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (!guard.LockFile.IsOpen()) return LockAttempt::kHeldByAnother;
    LockAttempt attempt = TryLock(guard.LockFile.Get());
    if (attempt == LockAttempt::kNotSupported || (attempt == LockAttempt::kLocked && StillInPlace(guard)))
      return attempt;
    if (std::chrono::steady_clock::now() >= deadline) return LockAttempt::kHeldByAnother;
    if (attempt == LockAttempt::kLocked) {
      guard.Place.Exists = false;  // made anew should it have gone
      guard.LockFile = FileDescriptor();
      (void)OpenGuard(guard);
    } else {
      std::this_thread::sleep_for(kRetryInterval);
    }
  }
}

}  // namespace qz
