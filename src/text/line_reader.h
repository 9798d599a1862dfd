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

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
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

  // The next line, valid until the next ReadLine or Seek (AtEnd and Offset
  // leave it be). Empty once the file has ended. Called for every line, so
  // the usual case is here to be inlined: the line end lies within the 64
  // bytes from the line's start, before any Ctrl-Z and with a byte left after
  // it (so AtEnd cannot refill the buffer under it), and the line is handed
  // out where it stands.
  [[gnu::always_inline]] std::string_view ReadLine() {
    std::uint64_t returns = ReturnsAhead(buffer_.data() + pos_);
    if (returns != 0) {
      std::size_t cr = pos_ + static_cast<std::size_t>(std::countr_zero(returns));
      if (cr < in_place_end_) {
        const char* start = buffer_.data() + pos_;
        std::size_t length = cr - pos_;
        pos_ = cr + 1 + (buffer_[cr + 1] == '\n' ? 1 : 0);
        return {start, length < width_ ? length : width_};
      }
    }
    return ReadOtherLine();
  }

  [[gnu::always_inline]] bool AtEnd() { return pos_ < ctrl_z_ ? false : AtFileEnd(); }

  // Offset of the next unread byte: after ReadLine, the start of the next line.
  std::uint64_t Offset() const { return buffer_offset_ + pos_; }
  void Seek(std::uint64_t offset);

 private:
  // The carriage returns among the 64 bytes at `at`, one bit per byte. The
  // lines of a log are nearly all shorter, so one fixed step finds a line's
  // end with no branch on where it lies.
  static std::uint64_t ReturnsAhead(const char* at) {
    std::uint64_t bits = 0;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    for (std::size_t part = 0; part < kLookAhead / 16; ++part) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
      bits |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))} << (16 * part);
    }
#else
    for (std::size_t i = 0; i < kLookAhead; ++i) bits |= std::uint64_t{at[i] == '\r'} << i;
#endif
    return bits;
  }

  bool Fill();
  bool AtFileEnd();
  void SkipLineFeedAfterReturn();
  std::size_t NextReturn() const;
  std::string_view ReadOtherLine();
  std::string_view ReadLongLine();

  static constexpr std::size_t kLookAhead = 64;

  ByteSource* source_;
  std::size_t width_;
  std::vector<char> buffer_;  // room for one look-ahead past its end, so every look-ahead lies within it
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t buffer_offset_ = 0;
  std::size_t ctrl_z_ = 0;  // position of the buffer's first Ctrl-Z, or end_ when it holds none
  // ReadLine hands out in place a line whose return lies before this: before
  // ctrl_z_, and two bytes before end_.
  std::size_t in_place_end_ = 0;
  std::array<char, kMaxWidth> line_{};
};

}  // namespace qz
