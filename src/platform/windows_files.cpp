/*
 * Converts text between byte encodings and UTF-16, brings paths into and out of the long form, and
 * looks at entries through handles. Text and path functions answer a failure with an empty string,
 * while looks carry an errno, so callers test for one or the other. The looks build on each other:
 * LookAtEntry opens the entry, LookAtOpenEntry adds what the name says, and LookAtHandle asks the
 * handle.
 */
#include "platform/windows_files.h"

#include <cerrno>

#include "text/cp437.h"

namespace qz {
namespace {

// The first call measures, the second fills. The size is passed explicitly, so no terminator is
// counted: the UTF-8 bytes C3 A9 give a length of 1. A size of 0 is an error to the system, hence
// the early return.
std::wstring WideOfCodePage(UINT code_page, std::string_view bytes) {
  if (bytes.empty()) return {};
  int size = static_cast<int>(bytes.size());
  int length = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

// A character the code page lacks is replaced without any report, so an ANSI result may not name
// the file the wide text named.
std::string NarrowOfCodePage(UINT code_page, std::wstring_view wide) {
  if (wide.empty()) return {};
  int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  if (length > 0) WideCharToMultiByte(code_page, 0, wide.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

}  // namespace

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    // PlaceLastComponent takes ENOENT alone to mean that the target does not exist yet, so moving
    // a code into or out of this group changes what counts as an existing file.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
      return EBUSY;
    case ERROR_LOCK_VIOLATION:
      return EAGAIN;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOSYS;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

// Call it straight after the failure, before another system call replaces the code. It never gives
// 0, which an EntryLook would hold as success.
int LastErrno() {
  int error = ErrnoOf(Sys().GetLastError());
  return error != 0 ? error : EIO;
}

std::wstring WideOfDos(std::string_view cp437) {
  std::wstring wide;
  wide.reserve(cp437.size());
  for (char c : cp437) {
    // Every character of code page 437 is in the basic plane: one unit each.
    wide += static_cast<wchar_t>(Cp437CodePoint(static_cast<unsigned char>(c), ControlBytes::kAsControls));
  }
  return wide;
}

std::wstring WideOfHost(std::string_view ansi) { return WideOfCodePage(CP_ACP, ansi); }
std::string HostOfWide(std::wstring_view wide) { return NarrowOfCodePage(CP_ACP, wide); }
std::wstring WideOfUtf8(std::string_view utf8) { return WideOfCodePage(CP_UTF8, utf8); }
std::string Utf8OfWide(std::wstring_view wide) { return NarrowOfCodePage(CP_UTF8, wide); }

std::wstring ReadWideEnvironment(const std::wstring& name) {
  DWORD size = Sys().GetEnvironmentVariable(name.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  DWORD length = Sys().GetEnvironmentVariable(name.c_str(), value.data(), size);
  // The measuring call counts the terminator, the filling call does not: "C:\BBS" gives 7, then 6.
  // A length not below the size means the value grew in between.
  if (length == 0 || length >= size) return {};
  value.resize(length);
  return value;
}

std::wstring LongPath(const std::wstring& path) {
  // A path already in the long form is returned as it stands, with any "." or ".." in it
  // unresolved.
  if (path.starts_with(kLongPrefix)) return path;
  DWORD size = Sys().GetFullPathName(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  DWORD length = Sys().GetFullPathName(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  // "\\server\share" loses its two backslashes and becomes "\\?\UNC\server\share".
  if (full.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

std::wstring PathOfHandle(int handle) {
  DWORD size = Sys().GetFinalPathNameByHandle(HandleOf(handle), nullptr, 0, FILE_NAME_NORMALIZED);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  DWORD length = Sys().GetFinalPathNameByHandle(HandleOf(handle), path.data(), size, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= size) return {};
  path.resize(length);
  return path;
}

std::wstring PathIn(int directory, std::string_view name) {
  std::wstring path = PathOfHandle(directory);
  // Without this check back() would be called on an empty string.
  if (path.empty()) return path;
  if (path.back() != L'\\') path += L'\\';
  return path + WideOfUtf8(name);
}

std::wstring ShortForm(const std::wstring& long_path) {
  // Tested first because the UNC prefix also begins with the plain one, which would leave
  // "UNC\server\share".
  if (long_path.starts_with(kLongUncPrefix)) return L"\\\\" + long_path.substr(kLongUncPrefix.size());
  if (long_path.starts_with(kLongPrefix)) return long_path.substr(kLongPrefix.size());
  return long_path;
}

FileDescriptor OpenEntry(const std::wstring& path) {
  HANDLE entry = Sys().CreateFile(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  return FileDescriptor(FdOf(entry));
}

EntryLook LookAtHandle(int handle) {
  EntryLook look;
  if (!Sys().GetFileInformationByHandle(HandleOf(handle), &look.Info)) look.Error = LastErrno();
  return look;
}

EntryLook LookAtOpenEntry(int handle, const std::wstring& path) {
  EntryLook look = LookAtHandle(handle);
  DWORD by_name = Sys().GetFileAttributes(path.c_str());
  if (look.Error == 0 && by_name == INVALID_FILE_ATTRIBUTES) look.Error = LastErrno();
  // Only the reparse bit is taken from the name. INVALID_FILE_ATTRIBUTES has every bit set, so it
  // must be ruled out before this.
  if (look.Error == 0) look.Info.dwFileAttributes |= by_name & FILE_ATTRIBUTE_REPARSE_POINT;
  return look;
}

// The handle closes on return, so the entry may change afterwards; OpenKeptFile therefore compares
// a second look with SameFile.
EntryLook LookAtEntry(const std::wstring& path) {
  FileDescriptor entry = OpenEntry(path);
  if (!entry.IsOpen()) return EntryLook{LastErrno(), {}};
  return LookAtOpenEntry(entry.Get(), path);
}

// A file index is unique only within its volume, so both are compared.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace qz
