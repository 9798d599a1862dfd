// Faults put into the platform's system calls for the time of a test, through
// the platform seam (platform/system_calls.h): one kind of call fails with an
// error (an errno, or on Windows a system error code), or goes short (reads
// or writes one byte), from a given count of that call on, once or lasting.
// In-process, as any user, on any file system. Only one fault is in place at
// a time.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <ostream>

#include "platform/system_calls.h"

namespace qz::testing {

// The POSIX call, and the Windows one where there is one.
enum class FaultedCall {
  kCreate,        // openat with O_CREAT, CreateFile with CREATE_NEW: a temporary file or a lock file made
  kWrite,         // write, WriteFile
  kFSync,         // fsync (of a file, then of its directory), FlushFileBuffers
  kCloseCreated,  // close, CloseHandle of the file the last kCreate made
  kRename,        // renameat, MoveFileEx
  kRead,          // read, ReadFile
  kPRead,         // pread
  kLSeek,         // lseek, SetFilePointerEx
  kFStat,         // fstat, GetFileInformationByHandle
  kSetLock,       // the lock call: fcntl, LockFileEx
};

struct Fault {
  FaultedCall Call = FaultedCall::kWrite;
  int Error = 0;             // the errno (Windows: error code) the call fails with; 0: it goes short instead
  int At = 1;                // the count of that call it first strikes (1: the first)
  bool Lasting = false;      // strikes every call from then on, not only that one
  bool ShortBefore = false;  // the calls of its kind it does not strike go short, as when a disk fills
};

inline const char* NameOf(FaultedCall call) {
  switch (call) {
    case FaultedCall::kCreate:
      return "create";
    case FaultedCall::kWrite:
      return "write";
    case FaultedCall::kFSync:
      return "fsync";
    case FaultedCall::kCloseCreated:
      return "close";
    case FaultedCall::kRename:
      return "rename";
    case FaultedCall::kRead:
      return "read";
    case FaultedCall::kPRead:
      return "pread";
    case FaultedCall::kLSeek:
      return "lseek";
    case FaultedCall::kFStat:
      return "fstat";
    case FaultedCall::kSetLock:
      return "lock";
  }
  return "?";
}

inline std::ostream& operator<<(std::ostream& out, const Fault& fault) {
  out << NameOf(fault.Call) << " #" << fault.At << (fault.Lasting ? " on" : "")
      << (fault.ShortBefore ? " after short" : "") << ": ";
  return fault.Error == 0 ? out << "short" : out << "error " << fault.Error;
}

namespace detail {

struct FaultState {
  Fault Planned;
  int Seen = 0;    // calls of the planned kind so far
  int Struck = 0;  // of them, those the fault struck
  int CreatedFd = -1;
};

inline FaultState fault_state;

// Whether the fault strikes this call of `call`'s kind.
inline bool Strikes(FaultedCall call) {
  FaultState& state = fault_state;
  if (call != state.Planned.Call) return false;
  ++state.Seen;
  bool strikes = state.Planned.Lasting ? state.Seen >= state.Planned.At : state.Seen == state.Planned.At;
  if (strikes) ++state.Struck;
  return strikes;
}

// A struck call that fails: -1 with the planned errno. One that goes short
// gets `size` cut to a byte.
inline bool FailsNow(FaultedCall call, std::size_t& size) {
  if (!Strikes(call)) {
    if (call == fault_state.Planned.Call && fault_state.Planned.ShortBefore) size = std::min<std::size_t>(size, 1);
    return false;
  }
  if (fault_state.Planned.Error != 0) {
    errno = fault_state.Planned.Error;
    return true;
  }
  size = std::min<std::size_t>(size, 1);
  return false;
}

inline bool FailsNow(FaultedCall call) {
  std::size_t ignored = 1;
  return FailsNow(call, ignored);
}

#ifdef _WIN32

inline const SystemCalls& Real() { return WindowsSystemCalls(); }

// A struck call that fails leaves its error code as the system's last one.
inline bool FailsNowSetting(FaultedCall call, DWORD& size) {
  std::size_t cut = size;
  bool fails = FailsNow(call, cut);
  size = static_cast<DWORD>(cut);
  if (fails) SetLastError(static_cast<DWORD>(fault_state.Planned.Error));
  return fails;
}

inline bool FailsNowSetting(FaultedCall call) {
  DWORD ignored = 1;
  return FailsNowSetting(call, ignored);
}

inline HANDLE FaultyCreateFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  if (disposition == CREATE_NEW && FailsNowSetting(FaultedCall::kCreate)) return INVALID_HANDLE_VALUE;
  HANDLE file = Real().CreateFile(path, access, share, disposition, flags);
  if (disposition == CREATE_NEW) fault_state.CreatedFd = HandleToLong(file);
  return file;
}

inline BOOL FaultyWriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written, OVERLAPPED* at) {
  if (FailsNowSetting(FaultedCall::kWrite, size)) return FALSE;
  return Real().WriteFile(file, buffer, size, written, at);
}

inline BOOL FaultyFlushFileBuffers(HANDLE file) {
  return FailsNowSetting(FaultedCall::kFSync) ? FALSE : Real().FlushFileBuffers(file);
}

// The handle is closed even when the close reports a failure.
inline int FaultyClose(int handle) {
  bool fails = handle == fault_state.CreatedFd && FailsNow(FaultedCall::kCloseCreated);
  if (handle == fault_state.CreatedFd) fault_state.CreatedFd = -1;
  int closed = Real().Close(handle);
  if (!fails) return closed;
  SetLastError(static_cast<DWORD>(fault_state.Planned.Error));
  return -1;
}

inline BOOL FaultyMoveFileEx(const wchar_t* from, const wchar_t* to, DWORD flags) {
  return FailsNowSetting(FaultedCall::kRename) ? FALSE : Real().MoveFileEx(from, to, flags);
}

inline BOOL FaultyReadFile(HANDLE file, void* buffer, DWORD size, DWORD* got, OVERLAPPED* at) {
  if (FailsNowSetting(FaultedCall::kRead, size)) return FALSE;
  return Real().ReadFile(file, buffer, size, got, at);
}

inline BOOL FaultySetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method) {
  return FailsNowSetting(FaultedCall::kLSeek) ? FALSE : Real().SetFilePointerEx(file, distance, position, method);
}

inline BOOL FaultyGetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  return FailsNowSetting(FaultedCall::kFStat) ? FALSE : Real().GetFileInformationByHandle(file, information);
}

inline BOOL FaultyLockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high, OVERLAPPED* at) {
  return FailsNowSetting(FaultedCall::kSetLock) ? FALSE : Real().LockFileEx(file, flags, reserved, low, high, at);
}

inline SystemCalls FaultyCalls() {
  SystemCalls calls = Real();
  calls.CreateFile = FaultyCreateFile;
  calls.WriteFile = FaultyWriteFile;
  calls.FlushFileBuffers = FaultyFlushFileBuffers;
  calls.Close = FaultyClose;
  calls.MoveFileEx = FaultyMoveFileEx;
  calls.ReadFile = FaultyReadFile;
  calls.SetFilePointerEx = FaultySetFilePointerEx;
  calls.GetFileInformationByHandle = FaultyGetFileInformationByHandle;
  calls.LockFileEx = FaultyLockFileEx;
  return calls;
}

#else

inline const SystemCalls& Real() { return PosixSystemCalls(); }

inline int OpenAt(int directory, const char* path, int flags, mode_t mode) {
  if ((flags & O_CREAT) != 0 && FailsNow(FaultedCall::kCreate)) return -1;
  int fd = Real().OpenAt(directory, path, flags, mode);
  if ((flags & O_CREAT) != 0) fault_state.CreatedFd = fd;
  return fd;
}

inline ssize_t Write(int fd, const void* buffer, std::size_t size) {
  if (FailsNow(FaultedCall::kWrite, size)) return -1;
  return Real().Write(fd, buffer, size);
}

inline int FSync(int fd) { return FailsNow(FaultedCall::kFSync) ? -1 : Real().FSync(fd); }

// The descriptor is closed even when the close reports a failure, as the
// system does.
inline int Close(int fd) {
  bool fails = fd == fault_state.CreatedFd && FailsNow(FaultedCall::kCloseCreated);
  if (fd == fault_state.CreatedFd) fault_state.CreatedFd = -1;
  int closed = Real().Close(fd);
  if (!fails) return closed;
  errno = fault_state.Planned.Error;
  return -1;
}

inline int RenameAt(int from_directory, const char* from, int to_directory, const char* to) {
  return FailsNow(FaultedCall::kRename) ? -1 : Real().RenameAt(from_directory, from, to_directory, to);
}

inline ssize_t Read(int fd, void* buffer, std::size_t size) {
  if (FailsNow(FaultedCall::kRead, size)) return -1;
  return Real().Read(fd, buffer, size);
}

inline ssize_t PRead(int fd, void* buffer, std::size_t size, off_t offset) {
  if (FailsNow(FaultedCall::kPRead, size)) return -1;
  return Real().PRead(fd, buffer, size, offset);
}

inline off_t LSeek(int fd, off_t offset, int whence) {
  return FailsNow(FaultedCall::kLSeek) ? -1 : Real().LSeek(fd, offset, whence);
}

inline int FStat(int fd, struct stat* info) { return FailsNow(FaultedCall::kFStat) ? -1 : Real().FStat(fd, info); }

inline int SetLock(int fd, struct flock* lock) {
  return FailsNow(FaultedCall::kSetLock) ? -1 : Real().SetLock(fd, lock);
}

inline SystemCalls FaultyCalls() {
  SystemCalls calls = Real();
  calls.OpenAt = OpenAt;
  calls.Write = Write;
  calls.FSync = FSync;
  calls.Close = Close;
  calls.RenameAt = RenameAt;
  calls.Read = Read;
  calls.PRead = PRead;
  calls.LSeek = LSeek;
  calls.FStat = FStat;
  calls.SetLock = SetLock;
  return calls;
}

#endif  // _WIN32

inline const SystemCalls faulty_calls = FaultyCalls();

}  // namespace detail

// Puts the fault in place for its lifetime.
class ScopedFault {
 public:
  explicit ScopedFault(const Fault& fault) : calls_(detail::faulty_calls) {
    detail::fault_state = detail::FaultState{fault};
  }
  ~ScopedFault() { detail::fault_state = detail::FaultState{Fault{}, 0, 0, -1}; }
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;

  // How many calls the fault struck: a case whose fault never struck tests
  // nothing.
  int Struck() const { return detail::fault_state.Struck; }

 private:
  ScopedSystemCalls calls_;
};

}  // namespace qz::testing
