// Windows: the file is marked sparse (FSCTL_SET_SPARSE) before the write, so
// that NTFS leaves the hole unallocated; a file system that keeps holes by
// itself (Wine's host's) takes the seek past the end as it is.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <filesystem>

#include "support/sparse_file.h"

namespace qz::testing {

void WriteAt(const std::string& path, std::uint64_t offset, std::string_view bytes) {
  HANDLE file = CreateFileW(std::filesystem::path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD returned = 0;
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned,
                  nullptr);  // where it is refused, the hole is written
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at)) << path;
  EXPECT_EQ(written, bytes.size()) << path;
  CloseHandle(file);
}

std::uint64_t AllocatedBytes(const std::string& path) {
  HANDLE file = CreateFileW(std::filesystem::path(path).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  FILE_STANDARD_INFO info{};
  EXPECT_TRUE(file != INVALID_HANDLE_VALUE && GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info))
      << path;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return static_cast<std::uint64_t>(info.AllocationSize.QuadPart);
}

}  // namespace qz::testing
