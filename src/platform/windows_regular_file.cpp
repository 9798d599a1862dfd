// Reading the head of a file on Windows (platform/regular_file.h): opened for
// reading alone and shared with any writer; a directory is looked at and
// turned down, and a device never opens, since every path is taken in the
// long form, where a name is only a name.
#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/dos_file.h"
#include "platform/windows_files.h"

namespace qz {
namespace {

FileHead HeadFailed(FileHeadStatus status, int error) { return FileHead{status, {}, error}; }

FileHeadStatus OpenFailure(int error) {
  return error == ENOENT ? FileHeadStatus::kMissing : FileHeadStatus::kUnreadable;
}

// FILETIME counts 100-nanosecond steps since 1601.
std::time_t SecondsSince1970(const FILETIME& time) {
  std::uint64_t steps = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  constexpr std::int64_t kStepsTo1970 = 116444736000000000;
  return static_cast<std::time_t>((static_cast<std::int64_t>(steps) - kStepsTo1970) / 10000000);
}

constexpr std::size_t kFirstRead = 64 * 1024;

// Reads until the limit or the end of the file, the buffer doubled as it
// fills.
FileHead ReadHead(int fd, std::size_t limit) {
  FileHead head;
  EntryLook look = LookAtHandle(fd);
  if (look.Error != 0) return HeadFailed(FileHeadStatus::kUnreadable, look.Error);
  head.Modified = SecondsSince1970(look.Info.ftLastWriteTime);
  std::size_t filled = 0;
  while (filled < limit) {
    if (filled == head.Bytes.size()) {
      head.Bytes.resize(filled + std::min(limit - filled, std::max(kFirstRead, filled)));
    }
    DWORD got = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(head.Bytes.size() - filled, 1U << 30));
    if (!Sys().ReadFile(HandleOf(fd), head.Bytes.data() + filled, chunk, &got, nullptr)) {
      return HeadFailed(FileHeadStatus::kUnreadable, LastErrno());
    }
    if (got == 0) break;
    filled += got;
  }
  head.Bytes.resize(filled);
  head.Status = FileHeadStatus::kRead;
  return head;
}

}  // namespace

FileHead ReadFileHead(const std::string& host_path, std::size_t limit) {
  std::wstring path = LongPath(WideOfHost(host_path));
  if (path.empty()) return HeadFailed(FileHeadStatus::kMissing, ENOENT);
  FileDescriptor file(
      FdOf(Sys().CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS)));
  if (!file.IsOpen()) {
    int error = LastErrno();
    return HeadFailed(OpenFailure(error), error);
  }
  EntryLook look = LookAtHandle(file.Get());
  if (look.Error != 0) return HeadFailed(FileHeadStatus::kUnreadable, look.Error);
  if (look.Directory() || Sys().GetFileType(HandleOf(file.Get())) != FILE_TYPE_DISK) {
    return HeadFailed(FileHeadStatus::kNotRegular, 0);
  }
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
