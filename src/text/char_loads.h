// A few characters of a text loaded as one unsigned number, so that several
// columns of a line are tested or compared at once; the same characters give
// the same number on any machine. The loads read exactly the bytes named:
// the caller sees to it that they lie within the text.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qz {

// Four or eight characters as one number with the first in the lowest byte.
inline std::uint32_t LoadLittle32(const char* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}
inline std::uint64_t LoadLittle64(const char* at) {
  std::uint64_t value = 0;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

// Eight characters as one number with the first in the highest byte, so that
// numbers compare as the texts do on unsigned codes.
inline std::uint64_t LoadBig64(const char* at) { return __builtin_bswap64(LoadLittle64(at)); }

// The first `Length` (4 to 8) characters of a line as one number, the first
// character in the lowest byte, so that several columns are tested at once.
// The same characters give the same number on any machine. A shorter head is
// read as two overlapping 4-byte loads: pieced together byte by byte in
// memory, it would stall the load that reads it back.
inline constexpr std::size_t kHeadLength = 8;
template <std::size_t Length = kHeadLength>
std::uint64_t HeadOf(std::string_view line) {
  static_assert(Length >= 4 && Length <= kHeadLength, "a head is read as one or two 4-byte loads");
  assert(line.size() >= Length);
  if constexpr (Length == kHeadLength) {
    return LoadLittle64(line.data());
  } else {
    std::uint64_t high = LoadLittle32(line.data() + Length - 4);
    return LoadLittle32(line.data()) | high << (8 * (Length - 4));
  }
}
inline constexpr std::uint64_t HeadPattern(std::array<unsigned char, kHeadLength> bytes) {
  std::uint64_t pattern = 0;
  for (std::size_t i = 0; i < kHeadLength; ++i) pattern |= std::uint64_t{bytes[i]} << (8 * i);
  return pattern;
}

}  // namespace qz
