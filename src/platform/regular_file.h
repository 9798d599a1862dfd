// Reading the head of a file for inspection only: the file is opened for
// reading alone, so no write permission is needed, and without waiting
// (O_NONBLOCK, O_NOCTTY), so a FIFO, a terminal or another device named by
// mistake is turned down at once instead of hanging the reader. By a host
// path, a regular file or a symbolic link to one is read; a file the tool
// keeps is reached as the tool reaches it. Nothing is written.
#pragma once

#include <cstddef>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>

namespace qz {

enum class FileHeadStatus {
  kRead,        // Bytes holds the file's first bytes, up to the limit
  kMissing,     // no such file, or a directory on the way is missing
  kNotRegular,  // a directory, FIFO, socket or device
  kUnreadable,  // no permission, or a read error; Error holds errno
  kNotReached,  // a file the tool keeps, behind a link the link rule does not follow
};

struct FileHead {
  FileHeadStatus Status = FileHeadStatus::kUnreadable;
  std::string Bytes;
  int Error = 0;
  std::time_t Modified = 0;  // when read: the last change of its contents, in seconds since 1970
};

// A limit that reads a file whole, however long.
inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

// The first `limit` bytes of the file, or all of a shorter one; the buffer
// grows with what is read, so a large limit costs nothing of itself.
FileHead ReadFileHead(const std::string& host_path, std::size_t limit);

// The same for a file the tool keeps, by its DOS path, opened once as
// OpenKeptFile opens it (platform/dos_file.h): a file that another account
// swaps for a link or a FIFO between the look and the open gives kNotRegular
// or kUnreadable, never the head of what was swapped in.
FileHead ReadKeptFileHead(std::string_view dos_path, std::size_t limit);

}  // namespace qz
