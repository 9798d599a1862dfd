#include "platform/dos_file_rules.h"

#include "platform/dos_file.h"
#include "platform/file_reads.h"

namespace qz {

bool Refused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  ReadResult got = ReadSome(fd_.Get(), buffer, size);
  if (got.Error != 0) throw ReadFailure(dos_path_, got.Error);
  return got.Got;
}

std::size_t InputFile::ReadFully(char* buffer, std::size_t size) {
  ReadResult filled = ReadUpTo(fd_.Get(), buffer, size);
  if (filled.Error != 0) throw ReadFailure(dos_path_, filled.Error);
  return filled.Got;
}

SystemStatus InputFile::OpenForUpdate(std::string_view dos_path, std::optional<InputFile>& file) {
  file.reset();
  KeptFile kept = OpenKeptFile(dos_path, O_RDWR);
  if (kept.Status == KeptOpen::kNotRegular) return Failed(EINVAL);
  // A file that is there counts as one that cannot be opened only where its
  // replacement fails as well: no run saves anything over a file it failed
  // to read (one it may write but not read, say).
  bool there = kept.Status == KeptOpen::kFailed && kept.Error != ENOENT;
  if (there && !(Refused(kept.Error) && ReplacementRefused(dos_path))) return Failed(kept.Error);
  if (kept.Status == KeptOpen::kOpened) file = InputFile(std::move(kept.Fd), dos_path);
  return kSucceeded;
}

std::optional<InputFile> InputFile::OpenKeptForReading(std::string_view dos_path) {
  KeptFile kept = OpenKeptFile(dos_path, O_RDONLY);
  if (kept.Status != KeptOpen::kOpened) return std::nullopt;
  return InputFile(std::move(kept.Fd), dos_path);
}

SystemStatus PreparedReplacement::Prepare(std::string_view dos_path, std::string_view contents,
                                          std::optional<PreparedReplacement>& prepared) {
  return Prepare(PlaceDosPath(dos_path), contents, prepared);
}

SystemStatus ReplaceDosFile(std::string_view dos_path, std::string_view contents, ReplaceSync sync) {
  std::optional<PreparedReplacement> prepared;
  SystemStatus status = PreparedReplacement::Prepare(dos_path, contents, prepared);
  return status.Ok() ? prepared->Commit(sync) : status;
}

}  // namespace qz
