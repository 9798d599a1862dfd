// Line reading of the host's text files (QZ.CNF and the log), buffered, with
// no allocation per line:
// - a carriage return (13) ends a line, and a line feed right after it
//   belongs to that line end; a line feed anywhere else is an ordinary byte;
// - the file ends at its physical end or at its first Ctrl-Z (26); a last
//   line without a carriage return is still a line;
// - characters past the reader's width are skipped up to the line end;
// - a read after the end gives an empty line, and AtEnd() is true as soon as
//   nothing is left to read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qz {

// Where the bytes come from: a file of the DOS file layer, or memory in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `size` bytes and returns how many; 0 at the physical end.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  virtual void Seek(std::uint64_t offset) = 0;
};

class LineReader {
 public:
  static constexpr std::size_t kMaxWidth = 255;

  LineReader(ByteSource& source, std::size_t width);

  // The next line, valid until the next call. Empty once the file has ended.
  std::string_view ReadLine();
  bool AtEnd();

  // Offset of the next unread byte: after ReadLine, the start of the next line.
  std::uint64_t Offset() const { return buffer_offset_ + pos_; }
  void Seek(std::uint64_t offset);

 private:
  bool Fill();
  void SkipLineFeedAfterReturn();
  std::string_view ReadLongLine();

  ByteSource* source_;
  std::size_t width_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t buffer_offset_ = 0;
  std::size_t ctrl_z_ = 0;  // position of the buffer's first Ctrl-Z, or end_ when it holds none
  std::array<char, kMaxWidth> line_{};
};

}  // namespace qz
