#include "text/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/byte_lanes.h"

namespace qz {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr std::size_t kBlock = 64;  // bytes classified in one step of the index pass
constexpr std::size_t kUnrolled = 3;  // returns written per block before counting them
constexpr char kCtrlZ = 26;

}  // namespace

// The buffer has a block of room after its end for the last step of the
// index pass, and the index room for the returns written ahead of the count.
LineReader::LineReader(ByteSource& source, std::size_t width)
    : source_(&source),
      width_(std::min(width, kMaxWidth)),
      buffer_(kBufferSize + kBlock),
      returns_(std::make_unique_for_overwrite<std::uint32_t[]>(kBufferSize + kUnrolled)) {}

bool LineReader::Fill() {
  buffer_offset_ += end_;
  pos_ = 0;
  end_ = source_->Read(buffer_.data(), kBufferSize);
  const void* ctrl_z = std::memchr(buffer_.data(), kCtrlZ, end_);
  ctrl_z_ = ctrl_z != nullptr ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - buffer_.data()) : end_;
  IndexReturns();
  return end_ != 0;
}

// Finding each line's end on its own costs a mispredicted branch per line;
// finding them all at once, 64 bytes a step, costs almost nothing per line.
// The index ends at the first Ctrl-Z, where the file ends.
void LineReader::IndexReturns() {
  std::size_t count = 0;
  for (std::size_t block = 0; block < ctrl_z_; block += kBlock) {
    std::uint64_t returns = EqualLanes64(buffer_.data() + block, '\r');
    if (ctrl_z_ - block < kBlock) returns &= (std::uint64_t{1} << (ctrl_z_ - block)) - 1;
    // A block holds a few returns at most: the first steps are taken
    // whether or not a return is left, and only count when one was.
    // The top bit keeps the count of trailing zeros free of a test for no
    // return at all, which would be a branch per step that no pattern predicts.
    for (std::size_t i = 0; i < kUnrolled; ++i) {
      std::size_t first = static_cast<std::size_t>(std::countr_zero(returns | std::uint64_t{1} << 63));
      returns_[count] = static_cast<std::uint32_t>(block + first);
      count += returns != 0 ? 1 : 0;
      returns &= returns - 1;
    }
    for (; returns != 0; returns &= returns - 1) {
      returns_[count++] = static_cast<std::uint32_t>(block + static_cast<std::size_t>(std::countr_zero(returns)));
    }
  }
  return_count_ = count;
  next_return_ = 0;
  whole_lines_ = count;
  while (whole_lines_ != 0 && returns_[whole_lines_ - 1] + 2 >= end_) --whole_lines_;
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
  if (next_return_ < whole_lines_) return ReadLine();  // the first line after a refill
  return ReadLongLine();
}

// A line that runs past the buffer's end, or up to a Ctrl-Z or the file's end.
std::string_view LineReader::ReadLongLine() {
  const std::uint64_t start = Offset();
  std::size_t length = 0;
  bool ended = false;  // by a carriage return or a Ctrl-Z
  while (pos_ != end_ || Fill()) {
    bool has_return = next_return_ < return_count_;
    std::size_t stop = has_return ? returns_[next_return_] : ctrl_z_;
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
    const std::uint32_t* returns = returns_.get();
    next_return_ = static_cast<std::size_t>(
        std::lower_bound(returns, returns + return_count_, static_cast<std::uint32_t>(pos_)) - returns);
    return;
  }
  source_->Seek(offset);
  buffer_offset_ = offset;
  pos_ = end_ = ctrl_z_ = 0;
  return_count_ = whole_lines_ = next_return_ = 0;
}

}  // namespace qz
