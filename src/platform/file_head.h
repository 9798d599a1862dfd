// The heads of files for inspection (platform/regular_file.h): what both
// systems share, in file_head.cpp, ReadKeptFileHead included; each system's
// regular_file body opens a file by a host path (ReadFileHead) and reads its
// head with ReadHead.
#pragma once

#include <cstddef>
#include <ctime>

#include "platform/regular_file.h"

namespace qz {

FileHead HeadFailed(FileHeadStatus status, int error);

// What a failed open of a file tells: missing where its name or a directory
// on the way is, unreadable for any other failure.
FileHeadStatus OpenFailure(int error);

// When an open file's contents last changed, in seconds since 1970, or the
// errno of a failure; each system's regular_file body looks.
struct WrittenTime {
  std::time_t Seconds = 0;
  int Error = 0;
};
WrittenTime LastWritten(int fd);

// The first `limit` bytes of an open file, or all of a shorter one, and when
// it was last written. The buffer grows with what is read, so a large limit
// costs nothing of itself.
FileHead ReadHead(int fd, std::size_t limit);

}  // namespace qz
