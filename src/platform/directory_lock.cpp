#include "platform/directory_lock.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/dos_file.h"
#include "platform/temporary_file.h"

namespace qz {
namespace {

// How often a waiting run looks again: short beside a run, and a run that
// waits for none pays nothing for it.
constexpr std::chrono::milliseconds kRetryInterval{10};

enum class Attempt { kLocked, kHeldByAnother, kNotSupported };

Attempt TryLock(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Attempt::kLocked;
    if (errno == EWOULDBLOCK) return Attempt::kHeldByAnother;
    // A file system without locks: the run goes on unguarded rather than
    // never again.
    if (errno != EINTR) return Attempt::kNotSupported;
  }
}

}  // namespace

void DirectoryLocks::Add(std::string_view dos_directory) {
  FileDescriptor fd = OpenDosDirectory(dos_directory);
  struct stat info {};
  if (!fd.IsOpen() || fstat(fd.Get(), &info) != 0) return;
  for (const Directory& known : directories_) {
    if (known.Device == info.st_dev && known.Inode == info.st_ino) return;
  }
  directories_.push_back(Directory{info.st_dev, info.st_ino, std::move(fd)});
}

bool DirectoryLocks::LockAll(std::chrono::milliseconds wait) {
  std::sort(directories_.begin(), directories_.end(), [](const Directory& a, const Directory& b) {
    return a.Device != b.Device ? a.Device < b.Device : a.Inode < b.Inode;
  });
  auto deadline = std::chrono::steady_clock::now() + wait;
  for (const Directory& directory : directories_) {
    while (TryLock(directory.Fd.Get()) == Attempt::kHeldByAnother) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(kRetryInterval);
    }
  }
  return true;
}

void DirectoryLocks::RemoveLeftoverTemporaries() const {
  for (const Directory& directory : directories_) qz::RemoveLeftoverTemporaries(directory.Fd.Get());
}

}  // namespace qz
