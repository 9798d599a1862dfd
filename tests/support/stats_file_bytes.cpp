/*
 * Builds and reads the statistics image byte by byte, at offsets taken from the header's layout
 * functions. The builder starts as zeros with a blank stamp in each slot, and its setters return
 * the builder so that calls chain. The counter setters all end in Counter, whose byte order
 * CounterAt reverses. Slot numbers go unchecked into SlotStart, so callers must keep to 1 to 24.
 */
#include "support/stats_file_bytes.h"

#include <algorithm>
#include <stdexcept>

namespace qz::testing {
namespace {

constexpr std::size_t kSlots = 24;
constexpr std::size_t kStampBytes = 11;

// Slot 1 starts at byte 0 and slot 24 at 4416; slot 0 would wrap round, as the arithmetic is
// unsigned.
std::size_t SlotStart(std::size_t slot) { return kStatsSlotBytes * (slot - 1); }

std::int16_t CounterAt(std::string_view bytes, std::size_t slot, std::size_t offset) {
  std::size_t at = SlotStart(slot) + offset;
  // Read as unsigned char because plain char may be signed: a low byte of 0xFF would widen to -1
  // and swamp the high byte. Bytes FE FF give 0xFFFE, which is -2.
  auto low = static_cast<unsigned char>(bytes[at]);
  auto high = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

}  // namespace

StatsImageBytes::StatsImageBytes() : bytes_(kStatsFileBytes, '\0') {
  for (std::size_t slot = 1; slot <= kSlots; ++slot) Stamp(slot, kBlankStamp);
}

StatsImageBytes& StatsImageBytes::Stamp(std::size_t slot, std::string_view stamp) {
  if (stamp.size() > kStampBytes) throw std::length_error("a stamp of more than 11 bytes: " + std::string(stamp));
  bytes_[SlotStart(slot)] = static_cast<char>(stamp.size());
  // All 11 bytes are cleared first, so a shorter stamp leaves nothing of a longer one before it.
  // Both replacements keep the string's length, so later slots stay in place.
  bytes_.replace(SlotStart(slot) + 1, kStampBytes, std::string(kStampBytes, '\0'));
  bytes_.replace(SlotStart(slot) + 1, stamp.size(), stamp);
  return *this;
}

// The text stays as it is, so this comes after Stamp, which sets the length byte itself.
StatsImageBytes& StatsImageBytes::LengthByte(std::size_t slot, unsigned char length) {
  bytes_[SlotStart(slot)] = static_cast<char>(length);
  return *this;
}

StatsImageBytes& StatsImageBytes::Hour(std::size_t slot, std::size_t hour, std::int16_t count) {
  return Counter(slot, HourOffset(hour), count);
}

StatsImageBytes& StatsImageBytes::Sent(std::size_t slot, std::size_t protocol, std::int16_t count) {
  return Counter(slot, SentOffset(protocol), count);
}

StatsImageBytes& StatsImageBytes::Received(std::size_t slot, std::size_t protocol, std::int16_t count) {
  return Counter(slot, ReceivedOffset(protocol), count);
}

StatsImageBytes& StatsImageBytes::Speed(std::size_t slot, std::size_t speed, std::int16_t count) {
  return Counter(slot, SpeedOffset(speed), count);
}

StatsImageBytes& StatsImageBytes::Counter(std::size_t slot, std::size_t offset, std::int16_t count) {
  // As unsigned bits, -2 is 0xFFFE and is stored as FE, then FF.
  auto bits = static_cast<std::uint16_t>(count);
  bytes_[SlotStart(slot) + offset] = static_cast<char>(bits & 0xFF);
  bytes_[SlotStart(slot) + offset + 1] = static_cast<char>(bits >> 8);
  return *this;
}

std::string EncodeStats(const StatsTable& table) {
  StatsImageBytes image;
  for (std::size_t slot = 1; slot <= kSlots; ++slot) {
    const StatsSlot& day = table[slot - 1];
    image.Stamp(slot, day.Stamp);
    for (std::size_t h = 0; h < day.Hours.size(); ++h) image.Hour(slot, h, day.Hours[h]);
    for (std::size_t p = 1; p <= day.Sent.size(); ++p) {
      image.Sent(slot, p, day.Sent[p - 1]).Received(slot, p, day.Received[p - 1]);
    }
    for (std::size_t s = 1; s <= day.Speeds.size(); ++s) image.Speed(slot, s, day.Speeds[s - 1]);
  }
  return image.Bytes();
}

StatsTable DecodeStats(std::string_view bytes) {
  if (bytes.size() < kStatsFileBytes) {
    throw std::length_error("a statistics file of " + std::to_string(bytes.size()) + " bytes");
  }
  StatsTable table;
  for (std::size_t slot = 1; slot <= kSlots; ++slot) {
    StatsSlot& day = table[slot - 1];
    // A length byte of 200 is cut to 11, which keeps the text out of the hour counters at offset
    // 12.
    std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(bytes[SlotStart(slot)]), kStampBytes);
    day.Stamp = bytes.substr(SlotStart(slot) + 1, length);
    for (std::size_t h = 0; h < day.Hours.size(); ++h) day.Hours[h] = CounterAt(bytes, slot, HourOffset(h));
    for (std::size_t p = 1; p <= day.Sent.size(); ++p) {
      day.Sent[p - 1] = CounterAt(bytes, slot, SentOffset(p));
      day.Received[p - 1] = CounterAt(bytes, slot, ReceivedOffset(p));
    }
    for (std::size_t s = 1; s <= day.Speeds.size(); ++s) day.Speeds[s - 1] = CounterAt(bytes, slot, SpeedOffset(s));
  }
  return table;
}

}  // namespace qz::testing
