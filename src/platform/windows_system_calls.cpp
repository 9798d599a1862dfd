// rand_s, the system's own random source, is declared only so.
#define _CRT_RAND_S
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/system_calls.h"

namespace qz {
namespace {

// Plain functions where the system's take more than the layer passes or have
// another exact type, so that each entry has one.
HANDLE WindowsCreateFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  return CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
}
int WindowsClose(int handle) { return CloseHandle(LongToHandle(handle)) ? 0 : -1; }
BOOL WindowsReadFile(HANDLE file, void* buffer, DWORD size, DWORD* got, OVERLAPPED* at) {
  return ReadFile(file, buffer, size, got, at);
}
BOOL WindowsWriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written, OVERLAPPED* at) {
  return WriteFile(file, buffer, size, written, at);
}
int WindowsRandS(unsigned int* value) { return rand_s(value); }
void WindowsExitNow(unsigned code) { TerminateProcess(GetCurrentProcess(), code); }

constexpr SystemCalls kWindowsSystemCalls = {
    .CreateFile = WindowsCreateFile,
    .Close = WindowsClose,
    .ReadFile = WindowsReadFile,
    .WriteFile = WindowsWriteFile,
    .SetFilePointerEx = SetFilePointerEx,
    .GetFileInformationByHandle = GetFileInformationByHandle,
    .GetFileType = GetFileType,
    .FlushFileBuffers = FlushFileBuffers,
    .MoveFileEx = MoveFileExW,
    .DeleteFile = DeleteFileW,
    .GetFileAttributes = GetFileAttributesW,
    .FindFirstFile = FindFirstFileW,
    .FindNextFile = FindNextFileW,
    .FindClose = FindClose,
    .GetFullPathName = GetFullPathNameW,
    .GetFinalPathNameByHandle = GetFinalPathNameByHandleW,
    .LockFileEx = LockFileEx,
    .GetLastError = GetLastError,
    .GetCurrentProcessId = GetCurrentProcessId,
    .OpenProcess = OpenProcess,
    .GetExitCodeProcess = GetExitCodeProcess,
    .RandS = WindowsRandS,
    .GetEnvironmentVariable = GetEnvironmentVariableW,
    .SetConsoleCtrlHandler = SetConsoleCtrlHandler,
    .ExitNow = WindowsExitNow,
};

// The programs print the same bytes as elsewhere: a line ends in "\n", which
// the console shows as a new line, and not in the "\r\n" that the run time
// would otherwise make of it. Set before main, for every program linked with
// the platform layer.
const bool kBinaryOutput = _setmode(_fileno(stdout), _O_BINARY) != -1 && _setmode(_fileno(stderr), _O_BINARY) != -1;

}  // namespace

const SystemCalls& WindowsSystemCalls() { return kWindowsSystemCalls; }

namespace detail {
const SystemCalls* active_system_calls = &kWindowsSystemCalls;
}

}  // namespace qz
