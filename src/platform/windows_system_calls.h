// The platform seam on Windows: every call the Windows platform layer makes
// to the system goes through one table of function pointers, as the POSIX
// table does elsewhere (system_calls.h gives this header on Windows, and the
// override, ScopedSystemCalls, that both share), so that a test can put its
// own in place and make any call fail with any error at any count.
//
// A handle is held as an int, as a descriptor is on POSIX (HandleToLong and
// LongToHandle, which Windows defines as lossless for kernel handles), so
// that FileDescriptor and the platform headers serve both systems; an
// invalid handle is -1, a descriptor that is not open.
//
// The files that use it (windows_dos_file.cpp, windows_temporary_file.cpp,
// windows_directory_lock.cpp, windows_regular_file.cpp,
// windows_environment.cpp) implement the platform headers on these calls.
#pragma once

#include <fcntl.h>  // O_RDONLY, O_RDWR: the access the platform headers name
#include <windows.h>

#include <cstddef>

namespace qz {

struct SystemCalls {
  // Files and directories. CreateFile is CreateFileW without security
  // attributes or template.
  HANDLE (*CreateFile)(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
  int (*Close)(int handle);  // CloseHandle: 0, or -1
  BOOL (*ReadFile)(HANDLE file, void* buffer, DWORD size, DWORD* got, OVERLAPPED* at);
  BOOL (*WriteFile)(HANDLE file, const void* buffer, DWORD size, DWORD* written, OVERLAPPED* at);
  BOOL (*SetFilePointerEx)(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method);
  BOOL (*GetFileInformationByHandle)(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);
  DWORD (*GetFileType)(HANDLE file);
  BOOL (*FlushFileBuffers)(HANDLE file);
  BOOL (*MoveFileEx)(const wchar_t* from, const wchar_t* to, DWORD flags);
  BOOL (*DeleteFile)(const wchar_t* path);
  DWORD (*GetFileAttributes)(const wchar_t* path);
  HANDLE (*FindFirstFile)(const wchar_t* pattern, WIN32_FIND_DATAW* found);
  BOOL (*FindNextFile)(HANDLE search, WIN32_FIND_DATAW* found);
  BOOL (*FindClose)(HANDLE search);
  DWORD (*GetFullPathName)(const wchar_t* path, DWORD size, wchar_t* full, wchar_t** name_part);
  DWORD (*GetFinalPathNameByHandle)(HANDLE file, wchar_t* path, DWORD size, DWORD flags);
  // Locks: byte-range locks of the whole file.
  BOOL (*LockFileEx)(HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high, OVERLAPPED* at);
  DWORD (*GetLastError)();

  // The process.
  DWORD (*GetCurrentProcessId)();
  HANDLE (*OpenProcess)(DWORD access, BOOL inherit, DWORD process_id);
  BOOL (*GetExitCodeProcess)(HANDLE process, DWORD* code);
  int (*RandS)(unsigned int* value);  // rand_s: 0, or an errno
  DWORD (*GetEnvironmentVariable)(const wchar_t* name, wchar_t* value, DWORD size);

  // Ctrl-C, Ctrl-Break and the console's close.
  BOOL (*SetConsoleCtrlHandler)(PHANDLER_ROUTINE handler, BOOL add);
  void (*ExitNow)(unsigned code);  // ends the process at once, as a signal does
};

// The calls of the system itself.
const SystemCalls& WindowsSystemCalls();

}  // namespace qz
