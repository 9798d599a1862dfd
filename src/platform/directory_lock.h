// The locks that keep runs from interleaving: runs that share a statistics
// file or a bulletin directory take turns, the later one waiting and then
// loading what the earlier one saved.
//
// Each lock is a write lock (an open-file-description lock, fcntl
// F_OFD_SETLK) on a small empty lock file in the directory it guards. Any
// lock another account can take on the file holds a run up, a read lock from
// a read-only descriptor included, so the lock file may be opened only by
// the accounts that may write the directory: a new one is made so, and one
// that lets others open it (left from a time the directory was open to more
// accounts, or restored from a backup) is replaced by a new one before it is
// locked, without waiting for any lock on it; runs that meet it at once
// agree on one new file (see ReplaceLockFile). A descriptor someone opened on
// the old file then locks nothing a run looks at. (A lock on the directory itself would not do: anyone who may
// list a directory may lock it.) A run that has taken a lock checks that the
// lock file's name still leads to the file it locked, since another run may
// have just replaced it, and else takes the new one. The system drops the
// locks when the process ends, however it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"
#include "platform/file_descriptor.h"
#include "platform/system_status.h"

namespace qz {

// One directory to guard and its lock file.
struct DirectoryGuard {
  std::string DosDirectory;  // as the configuration names it
  FileDescriptor Directory;  // names the guarded directory
  PlacedFile Place;          // where the lock file lies, found as the tool's own files are
  FileDescriptor LockFile;   // not open: the lock file was refused
  std::uint64_t Device = 0;  // the lock file's device and inode numbers (on Windows its
  std::uint64_t Inode = 0;   // volume's serial number and its file index): which file it is
  bool Unguarded = false;    // its file system refused the lock
};

class DirectoryLocks {
 public:
  // Adds the lock file `lock_name` in the directory a DOS path names (both
  // found as the tool's own files are), created when missing. A directory
  // that cannot be reached, or in which no file can be created, is left out:
  // nothing can be written there, so there is nothing to guard. A lock file
  // that exists but cannot be opened for writing, is no regular file, lies
  // behind a link that may not be followed (under any mix of capitals), or
  // lets others open it and cannot be replaced, makes LockAll fail.
  void Add(std::string_view dos_directory, std::string_view lock_name);

  // Locks every lock file added, once each, in the order of their device and
  // inode numbers, so that two runs never wait for each other in a circle.
  // Waits up to `wait` for one another process holds; fails with EAGAIN when
  // it is still held then, and with EACCES when a lock file was refused. A
  // directory whose file system refuses the lock for any other reason (no
  // such locks there, say) is left unlocked and named in `unguarded`, once,
  // in the order added.
  SystemStatus LockAll(std::chrono::milliseconds wait, std::vector<std::string>& unguarded);

  // Removes the temporary files that runs which no longer exist left in the
  // locked directories. Only call after LockAll succeeded.
  void RemoveLeftoverTemporaries() const;

 private:
  std::vector<DirectoryGuard> guards_;
};

}  // namespace qz
