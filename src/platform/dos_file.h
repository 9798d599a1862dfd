// The DOS file layer. The system names its files by DOS paths (capitals, "\"
// separators); each maps to a host path:
// 1. "\" and "/" both separate components; empty components are dropped.
// 2. A leading drive "X:" maps to the host directory in the environment
//    variable QZ_DRIVE_X; the rest of the path is relative to it. Unset or
//    empty, the path cannot be opened or created.
// 3. Without a drive, a leading separator means the root, otherwise the
//    working directory.
// 4. Each component matches its directory's entry of exactly that name, or
//    else the first entry, in byte order of names, that equals it with ASCII
//    letters compared case-blind. With no entry, an open fails, and a create
//    makes the last component with the name as given; a missing directory is
//    never created. "." and ".." stay as they are.
// 5. A directory never opens as a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/line_reader.h"

namespace qz {

// The host path of a DOS path, or nothing when it cannot be reached. With
// `for_create`, the last component may be missing.
std::optional<std::string> ResolveDosPath(std::string_view dos_path, bool for_create);

// An open file of the DOS file layer. A read or seek error stops the run with
// "Unable to read file: " and the DOS name.
class InputFile : public ByteSource {
 public:
  enum class Mode { kRead, kReadWrite };

  static std::optional<InputFile> Open(std::string_view dos_path, Mode mode);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() override;

  std::size_t Read(char* buffer, std::size_t size) override;
  void Seek(std::uint64_t offset) override;

 private:
  InputFile(int fd, std::string_view dos_path) : fd_(fd), dos_path_(dos_path) {}

  int fd_ = -1;
  std::string dos_path_;
};

// Replaces the file's contents as a whole: written to a temporary file in the
// same directory and renamed over the target, so a reader sees the old file or
// the new one, never half of one. An existing target that the user may not
// write is never replaced. False on any failure, with the old file intact and
// no temporary file left. With `sync`, the data reach the disk before the rename.
bool ReplaceDosFile(std::string_view dos_path, std::string_view contents, bool sync);

}  // namespace qz
