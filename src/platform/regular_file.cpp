/*
 * ReadFileHead opens first and then checks the type through the descriptor, so the file checked is
 * the one read, even if its path changes meanwhile.
 */
#include "platform/regular_file.h"

#include <cerrno>

#include "platform/file_descriptor.h"
#include "platform/file_head.h"
#include "platform/system_calls.h"

namespace qz {

WrittenTime LastWritten(int fd) {
  struct stat info {};
  if (Sys().FStat(fd, &info) != 0) return {0, errno};
  return {info.st_mtime, 0};
}

FileHead ReadFileHead(const std::string& host_path, std::size_t limit) {
  FileDescriptor file(Sys().Open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!file.IsOpen()) return HeadFailed(OpenFailure(errno), errno);
  struct stat info {};
  if (Sys().FStat(file.Get(), &info) != 0) return HeadFailed(FileHeadStatus::kUnreadable, errno);
  // No call failed here, so the error is 0 and the status alone tells why.
  if (!S_ISREG(info.st_mode)) return HeadFailed(FileHeadStatus::kNotRegular, 0);
  return ReadHead(file.Get(), limit);
}

}  // namespace qz
