// What the Windows bodies of the platform headers share: paths as the system
// takes them, handles held as descriptors, errors as errnos.
//
// Paths are UTF-16 in the long form ("\\?\C:\..." or "\\?\UNC\..."), so that
// a name is only a name there: "NUL" or "COM1" in a directory is a file of
// that name, never the device, and no trailing dot or blank is dropped. The
// bytes of a DOS path are code page 437, as the host writes them; a host path
// (a name on qzstats's command line, or what ResolveDosPath gives) is in the
// ANSI code page, as the system's narrow calls take it; a name the layer
// found and keeps (PlacedFile::Name) is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/system_calls.h"

namespace qz {

inline HANDLE HandleOf(int fd) { return LongToHandle(fd); }
inline int FdOf(HANDLE handle) { return HandleToLong(handle); }

// The errno of a Windows error code, EIO for one without a match.
int ErrnoOf(DWORD error);
// The errno of the last call that failed.
int LastErrno();

std::wstring WideOfDos(std::string_view cp437);
std::wstring WideOfHost(std::string_view ansi);
std::string HostOfWide(std::wstring_view wide);
std::wstring WideOfUtf8(std::string_view utf8);
std::string Utf8OfWide(std::wstring_view wide);

// The value of an environment variable; empty when it is not set.
std::wstring ReadWideEnvironment(const std::wstring& name);

// The full path of `path` (relative to the working directory, or rooted in
// its drive) in the long form; empty when the system cannot make one.
std::wstring LongPath(const std::wstring& path);
// The long form of the path an open handle names; empty when unknown.
std::wstring PathOfHandle(int handle);
// `name` (UTF-8) in the directory a handle names.
std::wstring PathIn(int directory, std::string_view name);
// A path with its long-form prefix taken off, as a sysop writes it.
std::wstring ShortForm(const std::wstring& long_path);

// A handle on the entry itself, a reparse point included and not followed,
// a directory too, opened for its attributes only: no device is opened by it.
// Without FILE_SHARE_DELETE, so the entry cannot be renamed or removed while
// the handle is held, nor a directory above it.
FileDescriptor OpenEntry(const std::wstring& path);

// What an entry is, looked at through OpenEntry; Error holds the errno when
// it could not be looked at (ENOENT: there is none).
struct EntryLook {
  int Error = 0;
  BY_HANDLE_FILE_INFORMATION Info{};
  bool Directory() const { return (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool ReparsePoint() const { return (Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};
// An entry is a reparse point when its name says so or the handle does: the
// name is asked too, for a system that opens what a link names even when
// asked not to (Wine does).
EntryLook LookAtEntry(const std::wstring& path);
EntryLook LookAtHandle(int handle);
// The same for an entry whose handle is open already.
EntryLook LookAtOpenEntry(int handle, const std::wstring& path);

// Whether two looks saw the same file.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b);

}  // namespace qz
