#include "text/line_reader.h"

#include <algorithm>
#include <cstring>

namespace qz {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr char kCtrlZ = 26;

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t width)
    : source_(&source), width_(std::min(width, kMaxWidth)), buffer_(kBufferSize) {}

bool LineReader::Fill() {
  buffer_offset_ += end_;
  pos_ = 0;
  end_ = source_->Read(buffer_.data(), buffer_.size());
  const void* ctrl_z = std::memchr(buffer_.data(), kCtrlZ, end_);
  ctrl_z_ = ctrl_z != nullptr ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - buffer_.data()) : end_;
  return end_ != 0;
}

bool LineReader::AtEnd() {
  if (pos_ == end_ && !Fill()) return true;
  return pos_ >= ctrl_z_;  // a Ctrl-Z stays unread, so the end holds
}

void LineReader::SkipLineFeedAfterReturn() {
  if (pos_ == end_ && !Fill()) return;
  if (buffer_[pos_] == '\n') ++pos_;
}

std::string_view LineReader::ReadLine() {
  if (AtEnd()) return {};
  // The usual case: the whole line, its line end included, lies in the buffer
  // before any Ctrl-Z, and is handed out where it stands.
  const char* start = buffer_.data() + pos_;
  const char* cr = static_cast<const char*>(std::memchr(start, '\r', ctrl_z_ - pos_));
  if (cr != nullptr && cr + 1 < buffer_.data() + end_) {
    auto length = static_cast<std::size_t>(cr - start);
    pos_ += length + 1;
    if (buffer_[pos_] == '\n') ++pos_;
    return {start, std::min(length, width_)};
  }
  return ReadLongLine();
}

// A line that runs past the buffer's end, or up to a Ctrl-Z or the file's end.
std::string_view LineReader::ReadLongLine() {
  std::size_t length = 0;
  while (pos_ != end_ || Fill()) {
    const char* start = buffer_.data() + pos_;
    std::size_t limit = ctrl_z_ - pos_;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', limit));
    std::size_t segment = cr != nullptr ? static_cast<std::size_t>(cr - start) : limit;

    std::size_t kept = std::min(segment, width_ - length);
    std::memcpy(line_.data() + length, start, kept);
    length += kept;
    pos_ += segment;
    if (pos_ == ctrl_z_ && cr == nullptr && ctrl_z_ != end_) break;
    if (cr != nullptr) {
      ++pos_;
      SkipLineFeedAfterReturn();
      break;
    }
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
  pos_ = end_ = ctrl_z_ = 0;
}

}  // namespace qz
