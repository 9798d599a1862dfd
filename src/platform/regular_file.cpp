#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_descriptor.h"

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
  return ReadFileHeadAt(AT_FDCWD, host_path, limit);
}

FileHead ReadFileHeadAt(int directory, const std::string& name, std::size_t limit) {
  FileDescriptor file(openat(directory, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.IsOpen()) return Failed(OpenFailure(errno), errno);
  struct stat info {};
  if (fstat(file.Get(), &info) != 0) return Failed(FileHeadStatus::kUnreadable, errno);
  if (!S_ISREG(info.st_mode)) return Failed(FileHeadStatus::kNotRegular, 0);
  FileHead head;
  if (!ReadUpTo(file.Get(), limit, head.Bytes)) return Failed(FileHeadStatus::kUnreadable, errno);
  head.Status = FileHeadStatus::kRead;
  return head;
}

}  // namespace qz
