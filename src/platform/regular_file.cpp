#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qz {
namespace {

FileHead Failed(FileHeadStatus status, int error) { return FileHead{status, {}, error}; }

FileHeadStatus OpenFailure(int error) {
  return error == ENOENT || error == ENOTDIR ? FileHeadStatus::kMissing : FileHeadStatus::kUnreadable;
}

// Reads until the limit or the end of the file; false on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::string& bytes) {
  bytes.resize(limit);
  std::size_t filled = 0;
  while (filled < limit) {
    ssize_t got = read(fd, bytes.data() + filled, limit - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return true;
}

}  // namespace

FileHead ReadFileHead(const std::string& host_path, std::size_t limit) {
  int fd = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed(OpenFailure(errno), errno);
  FileHead head;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    head = Failed(FileHeadStatus::kUnreadable, errno);
  } else if (!S_ISREG(info.st_mode)) {
    head = Failed(FileHeadStatus::kNotRegular, 0);
  } else if (!ReadUpTo(fd, limit, head.Bytes)) {
    head = Failed(FileHeadStatus::kUnreadable, errno);
  } else {
    head.Status = FileHeadStatus::kRead;
  }
  close(fd);
  return head;
}

}  // namespace qz
