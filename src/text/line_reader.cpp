#include "text/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/byte_lanes.h"

namespace qz {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr std::size_t kBlock = 64;    // bytes classified in one step of the index pass
constexpr std::size_t kUnrolled = 3;  // returns written per block before counting them
constexpr char kCtrlZ = 26;

}  // namespace

// The buffer has a block of room after its end for the last step of the
// index pass, and the index room for the spare positions written ahead of
// the count.
LineReader::LineReader(ByteSource& source, std::size_t width)
    : source_(&source),
      width_(std::min(width, kMaxWidth)),
      buffer_(kBufferSize + kBlock),
      return_positions_(std::make_unique_for_overwrite<std::uint32_t[]>(kBufferSize + kUnrolled)) {}

bool LineReader::Fill() {
  buffer_offset_ += end_;
  pos_ = 0;
  end_ = source_->Read(buffer_.data(), kBufferSize);
  const void* ctrl_z = std::memchr(buffer_.data(), kCtrlZ, end_);
  ctrl_z_ = ctrl_z != nullptr ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - buffer_.data()) : end_;
  IndexReturns();
  return end_ != 0;
}

// The index pass: the position of every carriage return before the first
// Ctrl-Z (where the file ends), 64 bytes a step, each step one EqualLanes64
// and a count of trailing zeros per return. Looking for each line's end when
// the line is read, with a memchr per line, made the first run of the 400 MB
// benchmark log (scripts/bench.sh 400) 42 % slower (0.203 s against
// 0.142 s): every call pays its start-up, and the end of each line is a
// branch that no pattern predicts.
//
// A log line is usually shorter than a block, so most blocks hold one to
// three returns, but a run of empty lines puts up to 64 in one. The first three
// positions of a block are written whether or not there is a return left,
// and the count goes up only by the returns there were: a position written
// past the last return is a spare that the next block, or no one, overwrites
// (the index has room for three). That keeps the usual block free of a
// branch per return; taking each return in the plain loop below made the
// first run of the 400 MB log (scripts/bench.sh 400) 12 % slower. The top
// bit added before counting the zeros gives a defined count for a block with
// no return left; the position it yields is one of those spares.
void LineReader::IndexReturns() {
  std::size_t count = 0;
  for (std::size_t block = 0; block < ctrl_z_; block += kBlock) {
    std::uint64_t returns = EqualLanes64(buffer_.data() + block, '\r');
    if (ctrl_z_ - block < kBlock) returns &= (std::uint64_t{1} << (ctrl_z_ - block)) - 1;
    for (std::size_t i = 0; i < kUnrolled; ++i) {
      std::size_t first = static_cast<std::size_t>(std::countr_zero(returns | std::uint64_t{1} << 63));
      return_positions_[count] = static_cast<std::uint32_t>(block + first);
      count += returns != 0 ? 1 : 0;
      returns &= returns - 1;
    }
    for (; returns != 0; returns &= returns - 1) {
      return_positions_[count++] =
          static_cast<std::uint32_t>(block + static_cast<std::size_t>(std::countr_zero(returns)));
    }
  }
  return_count_ = count;
  next_return_ = 0;
  // A line is handed out in place only with two bytes after its return: the
  // line feed that may follow, and one more, so that the AtEnd after it finds
  // a byte left and does not refill the buffer under the line.
  in_place_count_ = count;
  while (in_place_count_ != 0 && return_positions_[in_place_count_ - 1] + 2 >= end_) --in_place_count_;
}

bool LineReader::AtFileEnd() {
  if (pos_ == end_ && !Fill()) return true;
  return pos_ >= ctrl_z_;  // a Ctrl-Z stays unread, so the end holds
}

void LineReader::SkipLineFeedAfterReturn() {
  if (pos_ == end_ && !Fill()) return;
  if (buffer_[pos_] == '\n') ++pos_;
}

// A line that ReadLine does not hand out where it stands.
std::string_view LineReader::ReadOtherLine() {
  if (AtEnd()) return {};
  if (next_return_ < in_place_count_) return ReadLine();  // the first line after a refill
  return ReadLongLine();
}

// A line that runs past the buffer's end, or up to a Ctrl-Z or the file's end.
std::string_view LineReader::ReadLongLine() {
  const std::uint64_t start = Offset();
  std::size_t length = 0;
  bool ended = false;  // by a carriage return or a Ctrl-Z
  while (pos_ != end_ || Fill()) {
    bool has_return = next_return_ < return_count_;
    std::size_t stop = has_return ? return_positions_[next_return_] : ctrl_z_;
    std::size_t kept = std::min(stop - pos_, width_ - length);
    std::memcpy(line_.data() + length, buffer_.data() + pos_, kept);
    length += kept;
    pos_ = stop;
    if (has_return) {
      ++next_return_;
      ++pos_;
      SkipLineFeedAfterReturn();
      ended = true;
      break;
    }
    if (ctrl_z_ != end_) {  // the Ctrl-Z ends the file
      ended = true;
      break;
    }
  }
  if (!ended) {
    unended_ = true;
    unended_start_ = start;
  }
  return {line_.data(), length};
}

void LineReader::Seek(std::uint64_t offset) {
  if (offset >= buffer_offset_ && offset <= buffer_offset_ + end_) {
    pos_ = static_cast<std::size_t>(offset - buffer_offset_);
    const std::uint32_t* returns = return_positions_.get();
    next_return_ = static_cast<std::size_t>(
        std::lower_bound(returns, returns + return_count_, static_cast<std::uint32_t>(pos_)) - returns);
    return;
  }
  source_->Seek(offset);
  buffer_offset_ = offset;
  pos_ = end_ = ctrl_z_ = 0;
  return_count_ = in_place_count_ = next_return_ = 0;
}

}  // namespace qz
