// The statistics file as it lies on disk, for the tests that read back what a
// run saved or plant a file for a run to load. It is written from the file's
// layout alone and never through the tool's own encoding, so that the tests
// hold the tool to the layout rather than to itself:
//
//   24 slots of 192 bytes, slot k at 192 * (k - 1): 4608 bytes in all
//   in a slot: offset 0 the stamp's length, 1 its 11 bytes (zeros after it
//   as the tool writes them), 12 the calls of hours 0 to 23, 60 protocols 1
//   to 28 (files sent, then received), 172 the connects at speeds 1 (16800)
//   to 10 (300)
//
// Every counter is a 16-bit signed little-endian integer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qz::testing {

inline constexpr std::size_t kStatsSlotBytes = 192;
inline constexpr std::size_t kStatsFileBytes = 24 * kStatsSlotBytes;
inline constexpr std::string_view kBlankStamp = "   !!      ";   // a slot that never held a day
inline constexpr std::string_view kNoDataStamp = "   ??      ";  // a day that passed without data

// Where a field lies within its slot. Hours count from 0, protocols and
// speeds from 1, as the bulletins and the configuration number them.
constexpr std::size_t HourOffset(std::size_t hour) { return 12 + 2 * hour; }
constexpr std::size_t SentOffset(std::size_t protocol) { return 60 + 4 * (protocol - 1); }
constexpr std::size_t ReceivedOffset(std::size_t protocol) { return SentOffset(protocol) + 2; }
constexpr std::size_t SpeedOffset(std::size_t speed) { return 172 + 2 * (speed - 1); }

// One slot. Index i is hour i, protocol i + 1 and speed i + 1.
struct StatsSlot {
  std::string Stamp{kBlankStamp};
  std::array<std::int16_t, 24> Hours{};
  std::array<std::int16_t, 28> Sent{};
  std::array<std::int16_t, 28> Received{};
  std::array<std::int16_t, 10> Speeds{};

  bool operator==(const StatsSlot&) const = default;

  // One logged-in call at a speed (1 to 10) in an hour.
  StatsSlot& Call(int speed, int hour) {
    ++Speeds[static_cast<std::size_t>(speed - 1)];
    ++Hours[static_cast<std::size_t>(hour)];
    return *this;
  }
};

using StatsTable = std::array<StatsSlot, 24>;  // slot k at k - 1

// The file of a table, with zeros after each stamp. A stamp over 11 bytes
// is refused (std::length_error).
std::string EncodeStats(const StatsTable& table);

// The table in the first 4608 bytes, each stamp cut to 11 as the tool reads
// it. Fewer bytes are refused (std::length_error).
StatsTable DecodeStats(std::string_view bytes);

// A file built field by field, slots numbered 1 to 24; it starts as 24 slots
// that never held a day. Each call writes only the bytes it names, so a test
// can also plant what the tool never writes, such as a length byte over 11.
class StatsImageBytes {
 public:
  StatsImageBytes();

  StatsImageBytes& Stamp(std::size_t slot, std::string_view stamp);  // at most 11 bytes, zeros after it
  StatsImageBytes& LengthByte(std::size_t slot, unsigned char length);
  StatsImageBytes& Hour(std::size_t slot, std::size_t hour, std::int16_t count);
  StatsImageBytes& Sent(std::size_t slot, std::size_t protocol, std::int16_t count);
  StatsImageBytes& Received(std::size_t slot, std::size_t protocol, std::int16_t count);
  StatsImageBytes& Speed(std::size_t slot, std::size_t speed, std::int16_t count);

  const std::string& Bytes() const { return bytes_; }

 private:
  StatsImageBytes& Counter(std::size_t slot, std::size_t offset, std::int16_t count);

  std::string bytes_;
};

}  // namespace qz::testing
