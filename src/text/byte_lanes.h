// Which bytes of a block of text equal a character: the one step that the
// line reader's line-end index, the first-occurrence tests of text/columns.h
// and the transfer direction search take many bytes at a time. This is the
// only file that includes an intrinsics header.
//
// Each step has two bodies that give the same bits: an SSE2 one, taken
// wherever the compiler targets SSE2 (every x86-64), and a portable one, a
// plain loop, taken elsewhere or when the build is configured with
// QZ_PORTABLE=ON. The tests run once with each. The portable bodies make the
// first run of the 400 MB benchmark log twice as long (0.284 s against
// 0.142 s: scripts/bench.sh 400, once more with -DQZ_PORTABLE=ON added to
// the build in it).
//
// Contract: the bytes read must lie within one object; nothing is read past
// the block. Bit i of the result stands for byte i of the block.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && !defined(QZ_PORTABLE)
#define QZ_LANES_SSE2 1
#include <emmintrin.h>
#else
#define QZ_LANES_SSE2 0
#endif

namespace qz {

inline constexpr std::size_t kLaneBlock = 16;  // bytes of one EqualLanes step

// Bit i set when at[i] == c, for the 16 bytes at `at`.
inline std::uint32_t EqualLanes(const char* at, char c) {
#if QZ_LANES_SSE2
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
#else
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < kLaneBlock; ++i) bits |= std::uint32_t{at[i] == c} << i;
  return bits;
#endif
}

// Bit i set when the three bytes from at[i] are `first`, `second` and
// `third`, for the 16 places at `at`: 18 bytes are read. The three compares
// are combined before their bits are taken, so asking for two texts that
// share their last two bytes costs little more than one.
inline std::uint32_t ThreeByteLanes(const char* at, char first, char second, char third) {
#if QZ_LANES_SSE2
  auto equal = [](const char* from, char c) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
  };
  __m128i starts = _mm_and_si128(equal(at, first), _mm_and_si128(equal(at + 1, second), equal(at + 2, third)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(starts));
#else
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < kLaneBlock; ++i) {
    bits |= std::uint32_t{at[i] == first && at[i + 1] == second && at[i + 2] == third} << i;
  }
  return bits;
#endif
}

// Bit i set when at[i] == c, for the 64 bytes at `at`.
inline std::uint64_t EqualLanes64(const char* at, char c) {
  std::uint64_t bits = 0;
  for (std::size_t part = 0; part < 64 / kLaneBlock; ++part) {
    bits |= std::uint64_t{EqualLanes(at + kLaneBlock * part, c)} << (kLaneBlock * part);
  }
  return bits;
}

}  // namespace qz
