#include "text/line_reader.h"

#include <algorithm>
#include <cstring>

namespace qz {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr char kCtrlZ = 26;

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t width)
    : source_(&source), width_(std::min(width, kMaxWidth)), buffer_(kBufferSize + kLookAhead) {}

bool LineReader::Fill() {
  buffer_offset_ += end_;
  pos_ = 0;
  end_ = source_->Read(buffer_.data(), kBufferSize);
  const void* ctrl_z = std::memchr(buffer_.data(), kCtrlZ, end_);
  ctrl_z_ = ctrl_z != nullptr ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - buffer_.data()) : end_;
  in_place_end_ = std::min(ctrl_z_, end_ - std::min(end_, std::size_t{2}));
  return end_ != 0;
}

bool LineReader::AtFileEnd() {
  if (pos_ == end_ && !Fill()) return true;
  return pos_ >= ctrl_z_;  // a Ctrl-Z stays unread, so the end holds
}

void LineReader::SkipLineFeedAfterReturn() {
  if (pos_ == end_ && !Fill()) return;
  if (buffer_[pos_] == '\n') ++pos_;
}

// Position of the first carriage return from pos_ before ctrl_z_, or ctrl_z_.
std::size_t LineReader::NextReturn() const {
  const void* found = std::memchr(buffer_.data() + pos_, '\r', ctrl_z_ - pos_);
  return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data()) : ctrl_z_;
}

// A line that ReadLine does not hand out where it stands from its look-ahead.
std::string_view LineReader::ReadOtherLine() {
  if (AtEnd()) return {};
  std::size_t cr = NextReturn();
  if (cr < in_place_end_) {  // a line longer than the look-ahead, or the first after a refill
    const char* start = buffer_.data() + pos_;
    std::size_t length = cr - pos_;
    pos_ = cr + 1 + (buffer_[cr + 1] == '\n' ? 1 : 0);
    return {start, std::min(length, width_)};
  }
  return ReadLongLine();
}

// A line that runs past the buffer's end, or up to a Ctrl-Z or the file's end.
std::string_view LineReader::ReadLongLine() {
  std::size_t length = 0;
  while (pos_ != end_ || Fill()) {
    std::size_t stop = NextReturn();
    bool has_return = stop != ctrl_z_;
    std::size_t kept = std::min(stop - pos_, width_ - length);
    std::memcpy(line_.data() + length, buffer_.data() + pos_, kept);
    length += kept;
    pos_ = stop;
    if (has_return) {
      ++pos_;
      SkipLineFeedAfterReturn();
      break;
    }
    if (ctrl_z_ != end_) break;  // the Ctrl-Z ends the file
  }
  return {line_.data(), length};
}

void LineReader::Seek(std::uint64_t offset) {
  if (offset >= buffer_offset_ && offset <= buffer_offset_ + end_) {
    pos_ = static_cast<std::size_t>(offset - buffer_offset_);
    return;
  }
  source_->Seek(offset);
  buffer_offset_ = offset;
  pos_ = end_ = ctrl_z_ = in_place_end_ = 0;
}

}  // namespace qz
