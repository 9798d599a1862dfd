// One day's counters, and the stamp of the last log line read for that day.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/bounded_text.h"

namespace qz {

// The first 11 characters of a log line: month (blank-padded), "-", day,
// blank, hour (blank-padded), ":", minute. Within one year stamps sort in
// time order as texts.
using StampText = BoundedText<11>;

// Not inline: each file's own constant, so that no shared definition is
// emitted that link-time optimisation folds away (which the mingw linker
// warns of).
constexpr std::string_view kBlankSlotMark = "   !!      ";  // a slot that never held a day
constexpr std::string_view kNoDataMark = "   ??      ";     // a day that passed without data

inline constexpr std::size_t kHourCount = 24;  // a day's hours, 0 to 23

// The counters a day keeps for each file-transfer protocol; the protocol
// table of the configuration names this many.
inline constexpr std::size_t kTransferProtocolCount = 28;

// The connect speeds a call is counted at; a speed index 1 to 10 refers to
// this order. The list is the count: every table of speeds is this long.
inline constexpr auto kSpeedList =
    std::to_array<std::string_view>({"16800", "14400", "12000", "9600", "7200", "4800", "2400", "1200", "600", "300"});
inline constexpr std::size_t kSpeedCount = kSpeedList.size();

struct TransferCounts {
  std::int16_t Sent = 0;      // files from protocol lines with "TX:"
  std::int16_t Received = 0;  // files from protocol lines with "RX:"
  friend bool operator==(const TransferCounts&, const TransferCounts&) = default;
};

struct DayRecord {
  StampText Stamp;
  std::array<std::int16_t, kHourCount> CallsByHour{};              // hour 0 to 23
  std::array<TransferCounts, kTransferProtocolCount> Transfers{};  // protocol index i at i - 1
  std::array<std::int16_t, kSpeedCount> ConnectsBySpeed{};         // speed index i at i - 1
  friend bool operator==(const DayRecord&, const DayRecord&) = default;
};

void ClearDayRecord(DayRecord& record, std::string_view stamp);

// Adds to a counter and holds it at the 16-bit limits instead of wrapping, so
// the statistics file never stores a wrapped value.
void AddToCounter(std::int16_t& counter, std::int64_t amount);

// True when the stamp is neither of the two marks.
bool HoldsData(const DayRecord& record);

}  // namespace qz
