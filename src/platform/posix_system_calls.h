// The POSIX table of the platform seam (platform/system_calls.h, which gives
// this header elsewhere than on Windows), filled in posix_system_calls.cpp.
#pragma once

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
  // A relative path starts at `directory`; an absolute one ignores it.
  int (*OpenAt)(int directory, const char* path, int flags, mode_t mode);
  int (*Close)(int fd);
  // May bring fewer bytes than asked; 0 is the file's end, -1 a failure with errno set.
  ssize_t (*Read)(int fd, void* buffer, std::size_t size);
  // Reads at `offset` and leaves the descriptor's own position alone.
  ssize_t (*PRead)(int fd, void* buffer, std::size_t size, off_t offset);
  ssize_t (*Write)(int fd, const void* buffer, std::size_t size);
  off_t (*LSeek)(int fd, off_t offset, int whence);
  int (*FStat)(int fd, struct stat* info);
  int (*FStatAt)(int directory, const char* path, struct stat* info, int flags);
  int (*Stat)(const char* path, struct stat* info);
  int (*FSync)(int fd);
  int (*RenameAt)(int from_directory, const char* from, int to_directory, const char* to);
  // With RENAME_EXCHANGE both names must exist and change places in one step.
  int (*RenameAt2)(int from_directory, const char* from, int to_directory, const char* to, unsigned flags);
  int (*UnlinkAt)(int directory, const char* path, int flags);
  int (*FChown)(int fd, uid_t owner, gid_t group);
  int (*FChmod)(int fd, mode_t mode);
  int (*FAccessAt)(int directory, const char* path, int mode, int flags);
  // Adds no terminating null; a result equal to `size` may be a target cut short.
  ssize_t (*ReadLinkAt)(int directory, const char* path, char* buffer, std::size_t size);
  DIR* (*OpenDir)(const char* path);
  // On success the listing owns the descriptor and CloseDir closes it; on failure the caller still
  // has to.
  DIR* (*FdOpenDir)(int fd);
  // Null means the end or an error; only an errno set to 0 beforehand tells them apart.
  dirent* (*ReadDir)(DIR* listing);
  int (*CloseDir)(DIR* listing);
  // Locks: fcntl with F_OFD_SETLK.
  int (*SetLock)(int fd, struct flock* lock);

  // The process.
  uid_t (*GetEUid)();
  gid_t (*GetEGid)();
  pid_t (*GetPid)();
  // Signal 0 sends nothing and only tests whether the process exists; EPERM means that it does.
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

}  // namespace qz
