/*
 * Writes and measures test files through POSIX calls, with failures reported as GoogleTest
 * failures instead of return values.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/sparse_file.h"

namespace qz::testing {

void WriteAt(const std::string& path, std::uint64_t offset, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

std::uint64_t AllocatedBytes(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  // st_blocks counts 512-byte units on Linux, whatever the file system's block size: 8 make 4096
  // bytes.
  return static_cast<std::uint64_t>(info.st_blocks) * 512;
}

}  // namespace qz::testing
