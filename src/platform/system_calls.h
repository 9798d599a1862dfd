// The platform seam: every call the platform layer makes to the operating
// system goes through one table of function pointers, so that a test can put
// its own in place for a while (ScopedSystemCalls) and make any call fail,
// with any errno, at any count, or read and write short, in-process and as
// any user. Nothing else in the tool calls the system for files, locks,
// signals or the environment; the clock and the waits between lock attempts
// are the standard library's.
//
// This is the POSIX table, filled in posix_system_calls.cpp; the files that
// use it (dos_file.cpp, temporary_file.cpp, directory_lock.cpp,
// regular_file.cpp) implement the platform headers on these calls. Windows
// has a table of its own calls (windows_system_calls.h, which this header
// gives there), with the same kind of override, behind the same headers.
//
// Cost: one load and one indirect call per system call. The hot read path
// makes one read() per buffer of the line reader (64 KiB and more), so the
// seam adds nothing per line.
#pragma once

#ifdef _WIN32
#include "platform/windows_system_calls.h"
#else

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace qz {

struct SystemCalls {
  // Files and directories.
  int (*Open)(const char* path, int flags, mode_t mode);
  int (*OpenAt)(int directory, const char* path, int flags, mode_t mode);
  int (*Close)(int fd);
  ssize_t (*Read)(int fd, void* buffer, std::size_t size);
  ssize_t (*PRead)(int fd, void* buffer, std::size_t size, off_t offset);
  ssize_t (*Write)(int fd, const void* buffer, std::size_t size);
  off_t (*LSeek)(int fd, off_t offset, int whence);
  int (*FStat)(int fd, struct stat* info);
  int (*FStatAt)(int directory, const char* path, struct stat* info, int flags);
  int (*Stat)(const char* path, struct stat* info);
  int (*FSync)(int fd);
  int (*RenameAt)(int from_directory, const char* from, int to_directory, const char* to);
  int (*RenameAt2)(int from_directory, const char* from, int to_directory, const char* to, unsigned flags);
  int (*UnlinkAt)(int directory, const char* path, int flags);
  int (*FChown)(int fd, uid_t owner, gid_t group);
  int (*FChmod)(int fd, mode_t mode);
  int (*FAccessAt)(int directory, const char* path, int mode, int flags);
  ssize_t (*ReadLinkAt)(int directory, const char* path, char* buffer, std::size_t size);
  DIR* (*OpenDir)(const char* path);
  DIR* (*FdOpenDir)(int fd);
  dirent* (*ReadDir)(DIR* listing);
  int (*CloseDir)(DIR* listing);
  // Locks: fcntl with F_OFD_SETLK.
  int (*SetLock)(int fd, struct flock* lock);

  // The process.
  uid_t (*GetEUid)();
  gid_t (*GetEGid)();
  pid_t (*GetPid)();
  int (*Kill)(pid_t pid, int signal_number);
  ssize_t (*GetRandom)(void* buffer, std::size_t size, unsigned flags);
  const char* (*GetEnv)(const char* name);

  // Signals.
  int (*SigAction)(int signal_number, const struct sigaction* action, struct sigaction* old_action);
  int (*SigProcMask)(int how, const sigset_t* set, sigset_t* old_set);
  int (*Raise)(int signal_number);
  void (*ExitNow)(int status);  // _exit
};

// The calls of the system itself.
const SystemCalls& PosixSystemCalls();

namespace detail {
extern const SystemCalls* active_system_calls;
}

// The table in use: the system's own unless a test put another in place.
inline const SystemCalls& Sys() { return *detail::active_system_calls; }

// Puts a table in place for its lifetime and then the one before it again.
// For tests; the table must outlive the override.
class ScopedSystemCalls {
 public:
  explicit ScopedSystemCalls(const SystemCalls& calls) : previous_(detail::active_system_calls) {
    detail::active_system_calls = &calls;
  }
  ~ScopedSystemCalls() { detail::active_system_calls = previous_; }
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

 private:
  const SystemCalls* previous_;
};

}  // namespace qz

#endif  // _WIN32
