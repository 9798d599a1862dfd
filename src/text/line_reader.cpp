#include "text/line_reader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>

namespace qz {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr std::size_t kScanWidth = 16;  // bytes looked at in one step
constexpr char kCtrlZ = 26;

// The first carriage return in [from, limit), or nullptr. Log lines are
// short, so the bytes are taken 16 at a time in place of a call per line;
// the buffer has kScanWidth bytes of room after its end for the last step.
const char* FindReturn(const char* from, const char* limit) {
#ifndef __SSE2__
  return static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(limit - from)));
#else
  const __m128i cr = _mm_set1_epi8('\r');
  for (const char* at = from; at < limit; at += kScanWidth) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    if (hits != 0) {
      const char* found = at + std::countr_zero(hits);
      return found < limit ? found : nullptr;
    }
  }
  return nullptr;
#endif
}

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t width)
    : source_(&source), width_(std::min(width, kMaxWidth)), buffer_(kBufferSize + kScanWidth) {}

bool LineReader::Fill() {
  buffer_offset_ += end_;
  pos_ = 0;
  end_ = source_->Read(buffer_.data(), kBufferSize);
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
  const char* cr = FindReturn(start, buffer_.data() + ctrl_z_);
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
    const char* cr = FindReturn(start, start + limit);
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
