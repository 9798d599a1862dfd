/*
 * Tells whether a handle and a path lead to the same file by comparing volume serial number and
 * file index; a failed lookup counts as different.
 */
#include <windows.h>

#include <filesystem>

#include "support/file_identity.h"

namespace qz::testing {

namespace {

bool Identify(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info);
}

}  // namespace

bool SameFile(int descriptor, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION open{};
  BY_HANDLE_FILE_INFORMATION named{};
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory could not be opened this way.
  HANDLE by_name = CreateFileW(std::filesystem::path(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  bool same = Identify(LongToHandle(descriptor), open) && Identify(by_name, named) &&
              open.dwVolumeSerialNumber == named.dwVolumeSerialNumber && open.nFileIndexHigh == named.nFileIndexHigh &&
              open.nFileIndexLow == named.nFileIndexLow;
  // Only the handle opened here is closed; the descriptor stays the caller's.
  if (by_name != INVALID_HANDLE_VALUE) CloseHandle(by_name);
  return same;
}

}  // namespace qz::testing
