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
  return end_ != 0;
}

bool LineReader::AtEnd() {
  if (pos_ == end_ && !Fill()) return true;
  return buffer_[pos_] == kCtrlZ;  // a Ctrl-Z stays unread, so the end holds
}

void LineReader::SkipLineFeedAfterReturn() {
  if (pos_ == end_ && !Fill()) return;
  if (buffer_[pos_] == '\n') ++pos_;
}

std::string_view LineReader::ReadLine() {
  std::size_t length = 0;
  if (AtEnd()) return {};
  while (pos_ != end_ || Fill()) {
    const char* start = buffer_.data() + pos_;
    std::size_t available = end_ - pos_;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', available));
    std::size_t segment = cr != nullptr ? static_cast<std::size_t>(cr - start) : available;
    const char* ctrl_z = static_cast<const char*>(std::memchr(start, kCtrlZ, segment));
    if (ctrl_z != nullptr) segment = static_cast<std::size_t>(ctrl_z - start);

    std::size_t kept = std::min(segment, width_ - length);
    std::memcpy(line_.data() + length, start, kept);
    length += kept;
    pos_ += segment;
    if (ctrl_z != nullptr) break;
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
  pos_ = end_ = 0;
}

}  // namespace qz
