// The locks that keep runs from interleaving: runs that share a statistics
// file or a bulletin directory take turns, the later one waiting and then
// loading what the earlier one saved.
//
// Each lock is a write lock (an open-file-description lock, fcntl
// F_OFD_SETLK) on a small empty lock file in the directory it guards. A write
// lock needs the file open for writing, and the file is created so that only
// the accounts that may write the directory may open it at all, so an account
// that can merely look into the directory can neither hold up nor bypass a
// run. (A lock on the directory itself would not do: anyone who may list a
// directory may lock it.) The system drops the locks when the process ends,
// however it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_descriptor.h"

namespace qz {

class DirectoryLocks {
 public:
  // Adds the lock file `lock_name` in the directory a DOS path names (both
  // found as the tool's own files are), created when missing. A directory
  // that cannot be reached, or in which no file can be created, is left out:
  // nothing can be written there, so there is nothing to guard. A lock file
  // that exists but cannot be opened for writing, is no regular file or lies
  // behind a link that may not be followed makes LockAll fail.
  void Add(std::string_view dos_directory, std::string_view lock_name);

  // Locks every lock file added, once each, in the order of their device and
  // inode numbers, so that two runs never wait for each other in a circle.
  // Waits up to `wait` for one another process holds; false when it is still
  // held then, or when a lock file was refused.
  bool LockAll(std::chrono::milliseconds wait);

  // Removes the temporary files that runs which no longer exist left in the
  // locked directories. Only call after LockAll succeeded.
  void RemoveLeftoverTemporaries() const;

 private:
  struct Guard {
    FileDescriptor Directory;  // names the guarded directory
    FileDescriptor LockFile;   // not open: the lock file was refused
    dev_t Device = 0;          // the lock file's
    ino_t Inode = 0;
  };
  std::vector<Guard> guards_;
};

}  // namespace qz
