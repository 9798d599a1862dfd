// The directory locks' guards, one body for both systems: which lock files a
// run holds, each once, and the one order every run takes them in. Each
// system's lock file body opens the files and takes the locks
// (platform/lock_file.h).
#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/directory_lock.h"
#include "platform/lock_file.h"
#include "platform/temporary_file.h"

namespace qz {
namespace {

// A lock file the walk could not reach: when a name that finds it is there
// (a link that may not be followed or that leads nowhere, under any mix of
// capitals) it is refused; otherwise the directory cannot be searched, so
// this run cannot write there either.
LockFileState UnreachedLockFile(int directory, std::string_view lock_name) {
  return HasDosEntry(directory, lock_name) ? LockFileState::kRefused : LockFileState::kNothingToGuard;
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
  if (place) guard.Place = std::move(*place);
  LockFileState state = place ? OpenGuard(guard) : UnreachedLockFile(guard.Directory.Get(), lock_name);
  if (state == LockFileState::kNothingToGuard) return;
  for (const DirectoryGuard& known : guards_) {
    if (guard.LockFile.IsOpen() && known.LockFile.IsOpen() && known.Device == guard.Device &&
        known.Inode == guard.Inode) {
      return;
    }
  }
  guards_.push_back(std::move(guard));
}

SystemStatus DirectoryLocks::LockAll(std::chrono::milliseconds wait, std::vector<std::string>& unguarded) {
  std::vector<DirectoryGuard*> order;
  for (DirectoryGuard& guard : guards_) order.push_back(&guard);
  std::sort(order.begin(), order.end(), [](const DirectoryGuard* a, const DirectoryGuard* b) {
    return a->Device != b->Device ? a->Device < b->Device : a->Inode < b->Inode;
  });
  auto deadline = std::chrono::steady_clock::now() + wait;
  for (DirectoryGuard* guard : order) {
    if (!guard->LockFile.IsOpen()) return Failed(EACCES);
    LockAttempt taken = TakeLock(*guard, deadline);
    if (taken == LockAttempt::kHeldByAnother) return Failed(EAGAIN);
    guard->Unguarded = taken == LockAttempt::kNotSupported;
  }
  // A file system without such locks (some network file systems): the run
  // goes on unguarded, and says so, rather than never again.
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
