// A text file of the DOS file layer, open for line reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos_file.h"
#include "text/line_reader.h"

namespace qz {

class TextFile {
 public:
  TextFile(InputFile file, std::size_t width) : file_(std::move(file)), reader_(file_, width) {}
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Called for every line of the log, so always inlined.
  [[gnu::always_inline]] std::string_view ReadLine() { return reader_.ReadLine(); }
  [[gnu::always_inline]] bool AtEnd() { return reader_.AtEnd(); }
  std::uint64_t Offset() const { return reader_.Offset(); }
  void Seek(std::uint64_t offset) { reader_.Seek(offset); }
  bool LastLineUnended() const { return reader_.LastLineUnended(); }
  std::uint64_t UnendedLineStart() const { return reader_.UnendedLineStart(); }
  // The file's own bytes and size, for the resume record's checks, through
  // the descriptor the lines are read from, which they leave where it reads.
  std::size_t ReadFullyAt(std::uint64_t offset, char* buffer, std::size_t size) {
    return file_.ReadFullyAt(offset, buffer, size);
  }
  std::uint64_t Size() { return file_.Size(); }

 private:
  InputFile file_;
  LineReader reader_;
};

}  // namespace qz
