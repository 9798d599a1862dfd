#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/dos_file.h"
#include "platform/file_descriptor.h"
#include "platform/system_calls.h"

namespace qz {
namespace {

FileHead HeadFailed(FileHeadStatus status, int error) { return FileHead{status, {}, error}; }

FileHeadStatus OpenFailure(int error) {
  return error == ENOENT || error == ENOTDIR ? FileHeadStatus::kMissing : FileHeadStatus::kUnreadable;
}

constexpr std::size_t kFirstRead = 64 * 1024;

// Reads until the limit or the end of the file, the buffer doubled as it
// fills; false on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::string& bytes) {
  std::size_t filled = 0;
  while (filled < limit) {
    if (filled == bytes.size()) bytes.resize(filled + std::min(limit - filled, std::max(kFirstRead, filled)));
    ssize_t got = Sys().Read(fd, bytes.data() + filled, bytes.size() - filled);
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
  struct stat info {};
  if (Sys().FStat(fd, &info) != 0) return HeadFailed(FileHeadStatus::kUnreadable, errno);
  head.Modified = info.st_mtime;
  if (!ReadUpTo(fd, limit, head.Bytes)) return HeadFailed(FileHeadStatus::kUnreadable, errno);
  head.Status = FileHeadStatus::kRead;
  return head;
}

}  // namespace

FileHead ReadFileHead(const std::string& host_path, std::size_t limit) {
  FileDescriptor file(Sys().Open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!file.IsOpen()) return HeadFailed(OpenFailure(errno), errno);
  struct stat info {};
  if (Sys().FStat(file.Get(), &info) != 0) return HeadFailed(FileHeadStatus::kUnreadable, errno);
  if (!S_ISREG(info.st_mode)) return HeadFailed(FileHeadStatus::kNotRegular, 0);
  return ReadHead(file.Get(), limit);
}

FileHead ReadKeptFileHead(std::string_view dos_path, std::size_t limit) {
  KeptFile kept = OpenKeptFile(dos_path, O_RDONLY);
  switch (kept.Status) {
    case KeptOpen::kOpened:
      break;
    case KeptOpen::kNotReached:
      return HeadFailed(FileHeadStatus::kNotReached, 0);
    case KeptOpen::kDirectory:
    case KeptOpen::kNotRegular:
      return HeadFailed(FileHeadStatus::kNotRegular, 0);
    case KeptOpen::kFailed:
      return HeadFailed(OpenFailure(kept.Error), kept.Error);
  }
  return ReadHead(kept.Fd.Get(), limit);
}

}  // namespace qz
