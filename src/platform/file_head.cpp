/*
 * Opens a kept file by the link rule and reads its beginning into memory. An open that does not
 * succeed becomes a status before any read. ReadHead only borrows the descriptor, which closes
 * when ReadKeptFileHead returns.
 */
#include "platform/file_head.h"

#include <algorithm>
#include <cerrno>

#include "platform/dos_file.h"
#include "platform/file_reads.h"

namespace qz {
namespace {

constexpr std::size_t kFirstRead = 64 * 1024;

}  // namespace

FileHead HeadFailed(FileHeadStatus status, int error) { return FileHead{status, {}, error}; }

FileHeadStatus OpenFailure(int error) {
  return error == ENOENT || error == ENOTDIR ? FileHeadStatus::kMissing : FileHeadStatus::kUnreadable;
}

// Reads until the limit or the end of the file, the buffer doubled as it
// fills.
FileHead ReadHead(int fd, std::size_t limit) {
  FileHead head;
  const WrittenTime written = LastWritten(fd);
  if (written.Error != 0) return HeadFailed(FileHeadStatus::kUnreadable, written.Error);
  head.Modified = written.Seconds;
  std::size_t filled = 0;
  while (filled < limit) {
    // Grows only when full and never past the limit: 100 KB takes 64 KB, then the 36 KB left; a
    // larger limit gives 64, 128, 256 KB.
    if (filled == head.Bytes.size()) head.Bytes.resize(filled + std::min(limit - filled, std::max(kFirstRead, filled)));
    ReadResult got = ReadUpTo(fd, head.Bytes.data() + filled, head.Bytes.size() - filled);
    if (got.Error != 0) return HeadFailed(FileHeadStatus::kUnreadable, got.Error);
    filled += got.Got;
    if (filled < head.Bytes.size()) break;  // the file's end
  }
  // Drops the unfilled tail; a limit of 0 skips the loop and still succeeds, with the time and no
  // bytes.
  head.Bytes.resize(filled);
  head.Status = FileHeadStatus::kRead;
  return head;
}

FileHead ReadKeptFileHead(std::string_view dos_path, std::size_t limit) {
  KeptFile kept = OpenKeptFile(dos_path, O_RDONLY);
  // Only kFailed carries an errno, so the other refusals report 0.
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
