// Statistics files for the qzstats tests, made byte by byte from the file's
// layout (slot k at 192 * (k - 1): length, 11 stamp bytes, 24 hours, 28
// protocols sent and received, 10 speeds; 16-bit little-endian counters),
// without the tool's own encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qz::testing {

class StatsImageBytes {
 public:
  // 24 slots that were never filled.
  StatsImageBytes() : bytes_(4608, '\0') {
    for (std::size_t slot = 1; slot <= 24; ++slot) Stamp(slot, "   !!      ");
  }

  StatsImageBytes& Stamp(std::size_t slot, std::string_view stamp) {
    At(slot, 0) = static_cast<char>(stamp.size());
    bytes_.replace(Offset(slot, 1), 11, std::string(11, '\0'));
    bytes_.replace(Offset(slot, 1), stamp.size(), stamp);
    return *this;
  }
  StatsImageBytes& LengthByte(std::size_t slot, unsigned char length) {
    At(slot, 0) = static_cast<char>(length);
    return *this;
  }
  StatsImageBytes& Hour(std::size_t slot, std::size_t hour, std::int16_t count) {
    return Counter(slot, 12 + 2 * hour, count);
  }
  // Protocol index 1 to 28.
  StatsImageBytes& Sent(std::size_t slot, std::size_t protocol, std::int16_t count) {
    return Counter(slot, 60 + 4 * (protocol - 1), count);
  }
  StatsImageBytes& Received(std::size_t slot, std::size_t protocol, std::int16_t count) {
    return Counter(slot, 62 + 4 * (protocol - 1), count);
  }
  // Speed index 1 (16800) to 10 (300).
  StatsImageBytes& Speed(std::size_t slot, std::size_t speed, std::int16_t count) {
    return Counter(slot, 172 + 2 * (speed - 1), count);
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  static std::size_t Offset(std::size_t slot, std::size_t offset) { return 192 * (slot - 1) + offset; }
  char& At(std::size_t slot, std::size_t offset) { return bytes_[Offset(slot, offset)]; }
  StatsImageBytes& Counter(std::size_t slot, std::size_t offset, std::int16_t count) {
    auto bits = static_cast<std::uint16_t>(count);
    At(slot, offset) = static_cast<char>(bits & 0xFF);
    At(slot, offset + 1) = static_cast<char>(bits >> 8);
    return *this;
  }

  std::string bytes_;
};

}  // namespace qz::testing
