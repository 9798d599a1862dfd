#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_file.h"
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

FileHead ReadHead(int fd, std::size_t limit) {
  FileHead head;
  if (!ReadUpTo(fd, limit, head.Bytes)) return Failed(FileHeadStatus::kUnreadable, errno);
  head.Status = FileHeadStatus::kRead;
  return head;
}

}  // namespace

FileHead ReadFileHead(const std::string& host_path, std::size_t limit) {
  FileDescriptor file(open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.IsOpen()) return Failed(OpenFailure(errno), errno);
  struct stat info {};
  if (fstat(file.Get(), &info) != 0) return Failed(FileHeadStatus::kUnreadable, errno);
  if (!S_ISREG(info.st_mode)) return Failed(FileHeadStatus::kNotRegular, 0);
  return ReadHead(file.Get(), limit);
}

FileHead ReadKeptFileHead(std::string_view dos_path, std::size_t limit) {
  KeptFile kept = OpenKeptFile(dos_path, O_RDONLY);
  switch (kept.Status) {
    case KeptOpen::kOpened:
      break;
    case KeptOpen::kNotReached:
      return Failed(FileHeadStatus::kNotReached, 0);
    case KeptOpen::kDirectory:
    case KeptOpen::kNotRegular:
      return Failed(FileHeadStatus::kNotRegular, 0);
    case KeptOpen::kFailed:
      return Failed(OpenFailure(kept.Error), kept.Error);
  }
  return ReadHead(kept.Fd.Get(), limit);
}

}  // namespace qz
