// Reading the head of a file on Windows (platform/regular_file.h): opened for
// reading alone and shared with any writer; a directory is looked at and
// turned down, and a device never opens, since every path is taken in the
// long form, where a name is only a name.
#include "platform/regular_file.h"

#include <cerrno>
#include <cstdint>

#include "platform/file_head.h"
#include "platform/windows_files.h"

namespace qz {
namespace {

// FILETIME counts 100-nanosecond steps since 1601.
std::time_t SecondsSince1970(const FILETIME& time) {
  std::uint64_t steps = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  constexpr std::int64_t kStepsTo1970 = 116444736000000000;
  return static_cast<std::time_t>((static_cast<std::int64_t>(steps) - kStepsTo1970) / 10000000);
}

}  // namespace

WrittenTime LastWritten(int fd) {
  EntryLook look = LookAtHandle(fd);
  if (look.Error != 0) return {0, look.Error};
  return {SecondsSince1970(look.Info.ftLastWriteTime), 0};
}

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

}  // namespace qz
