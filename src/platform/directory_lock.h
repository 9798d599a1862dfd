// Exclusive advisory locks on the directories a run writes, so that runs
// that share a statistics file or a bulletin directory never interleave: the
// later run waits, then loads what the earlier one saved. A lock is an flock
// on the directory's own descriptor, so it needs no file of its own, and the
// system drops it when the process ends, however it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string_view>
#include <vector>

#include "platform/file_descriptor.h"

namespace qz {

class DirectoryLocks {
 public:
  // Adds the directory a DOS path names (found as the tool's own files are).
  // One that cannot be reached or read is left out: nothing can be written
  // there, so there is nothing to guard.
  void Add(std::string_view dos_directory);

  // Locks every directory added, once each, in the order of their device and
  // inode numbers, so that two runs never wait for each other in a circle.
  // Waits up to `wait` for a directory another process holds; false when it
  // is still held then.
  bool LockAll(std::chrono::milliseconds wait);

  // Removes the temporary files that runs which no longer exist left in the
  // locked directories.
  void RemoveLeftoverTemporaries() const;

 private:
  struct Directory {
    dev_t Device;
    ino_t Inode;
    FileDescriptor Fd;
  };
  std::vector<Directory> directories_;
};

}  // namespace qz
