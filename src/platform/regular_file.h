// Reading the head of a file by its host path for inspection only: the file
// is opened for reading alone, so no write permission is needed, and without
// waiting (O_NONBLOCK, O_NOCTTY), so a FIFO, a terminal or another device
// named by mistake is turned down at once instead of hanging the reader.
// Only a regular file, or a symbolic link to one, is read. Nothing is written.
#pragma once

#include <cstddef>
#include <string>

namespace qz {

enum class FileHeadStatus {
  kRead,        // Bytes holds the file's first bytes, up to the limit
  kMissing,     // no such file, or a directory on the way is missing
  kNotRegular,  // a directory, FIFO, socket or device
  kUnreadable,  // no permission, or a read error; Error holds errno
};

struct FileHead {
  FileHeadStatus Status = FileHeadStatus::kUnreadable;
  std::string Bytes;
  int Error = 0;
};

// The first `limit` bytes of the file, or all of a shorter one.
FileHead ReadFileHead(const std::string& host_path, std::size_t limit);

// The same for the entry `name` of an open directory (see PlaceDosPath).
FileHead ReadFileHeadAt(int directory, const std::string& name, std::size_t limit);

}  // namespace qz
