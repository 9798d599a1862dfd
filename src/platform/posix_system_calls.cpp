/*
 * Fills one constant table with the system's calls and points the active pointer at it, so Sys()
 * reaches the system until a ScopedSystemCalls swaps that pointer. Functions whose type already
 * fits their entry are named directly; the others go through a small wrapper.
 */
#include <sys/random.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/system_calls.h"

namespace qz {
namespace {

// Plain functions where the system's are variadic or overloaded, so that each
// entry has one exact type.
int PosixOpen(const char* path, int flags, mode_t mode) { return open(path, flags, mode); }
int PosixOpenAt(int directory, const char* path, int flags, mode_t mode) {
  return openat(directory, path, flags, mode);
}
// F_OFD_SETLK does not wait: a conflicting lock fails at once. The lock belongs to the open file
// description, and l_pid must be 0.
int PosixSetLock(int fd, struct flock* lock) { return fcntl(fd, F_OFD_SETLK, lock); }
int PosixRenameAt2(int from_directory, const char* from, int to_directory, const char* to, unsigned flags) {
  return renameat2(from_directory, from, to_directory, to, flags);
}
ssize_t PosixGetRandom(void* buffer, std::size_t size, unsigned flags) { return getrandom(buffer, size, flags); }
const char* PosixGetEnv(const char* name) { return std::getenv(name); }

// Designated initialisers must follow the order of the struct's members; an entry left out would
// be a null pointer.
constexpr SystemCalls kPosixSystemCalls = {
    .Open = PosixOpen,
    .OpenAt = PosixOpenAt,
    .Close = close,
    .Read = read,
    .PRead = pread,
    .Write = write,
    .LSeek = lseek,
    .FStat = fstat,
    .FStatAt = fstatat,
    .Stat = stat,
    .FSync = fsync,
    .RenameAt = renameat,
    .RenameAt2 = PosixRenameAt2,
    .UnlinkAt = unlinkat,
    .FChown = fchown,
    .FChmod = fchmod,
    .FAccessAt = faccessat,
    .ReadLinkAt = readlinkat,
    .OpenDir = opendir,
    .FdOpenDir = fdopendir,
    .ReadDir = readdir,
    .CloseDir = closedir,
    .SetLock = PosixSetLock,
    .GetEUid = geteuid,
    .GetEGid = getegid,
    .GetPid = getpid,
    .Kill = kill,
    .GetRandom = PosixGetRandom,
    .GetEnv = PosixGetEnv,
    .SigAction = sigaction,
    .SigProcMask = sigprocmask,
    .Raise = raise,
    .ExitNow = _exit,
};

}  // namespace

const SystemCalls& PosixSystemCalls() { return kPosixSystemCalls; }

namespace detail {
// A constant address, so the pointer is set before any dynamic initialiser in another file can
// call Sys().
const SystemCalls* active_system_calls = &kPosixSystemCalls;
}

}  // namespace qz
