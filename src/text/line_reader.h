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
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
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

  // The next line, valid until the next ReadLine or Seek (AtEnd and Offset
  // leave it be). Empty once the file has ended. Called for every line, so
  // the usual case is here to be inlined: the index of the fill holds the
  // line's return, and the line is handed out where it stands in the buffer.
  [[gnu::always_inline]] std::string_view ReadLine() {
    if (next_return_ < in_place_count_) {
      std::size_t cr = return_positions_[next_return_++];
      assert(cr >= pos_ && cr + 1 < end_);
      const char* start = buffer_.data() + pos_;
      std::size_t length = cr - pos_;
      pos_ = cr + 1 + (buffer_[cr + 1] == '\n' ? 1 : 0);
      return {start, length < width_ ? length : width_};
    }
    return ReadOtherLine();
  }

  [[gnu::always_inline]] bool AtEnd() { return pos_ < ctrl_z_ ? false : AtFileEnd(); }

  // Offset of the next unread byte: after ReadLine, the start of the next line.
  std::uint64_t Offset() const { return buffer_offset_ + pos_; }
  void Seek(std::uint64_t offset);

  // True once a line has been handed out that ran to the physical end of the
  // file, with neither a carriage return nor a Ctrl-Z after it: the file's
  // last line, perhaps still being written (a Seek back does not change that).
  // UnendedLineStart is the offset it began at.
  bool LastLineUnended() const { return unended_; }
  std::uint64_t UnendedLineStart() const { return unended_start_; }

 private:
  bool Fill();
  void IndexReturns();
  bool AtFileEnd();
  void SkipLineFeedAfterReturn();
  std::string_view ReadOtherLine();
  std::string_view ReadLongLine();

  ByteSource* source_;
  std::size_t width_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t buffer_offset_ = 0;
  std::size_t ctrl_z_ = 0;  // position of the buffer's first Ctrl-Z, or end_ when it holds none
  // The index of one fill: the positions of the buffer's carriage returns
  // before ctrl_z_, in order; return_positions_[next_return_] is the first at
  // or after pos_. The first in_place_count_ of them end lines that ReadLine
  // hands out in place (see IndexReturns). Only the part a fill writes is
  // ever read.
  std::unique_ptr<std::uint32_t[]> return_positions_;
  std::size_t return_count_ = 0;
  std::size_t in_place_count_ = 0;
  std::size_t next_return_ = 0;
  std::array<char, kMaxWidth> line_{};
  bool unended_ = false;
  std::uint64_t unended_start_ = 0;
};

}  // namespace qz
