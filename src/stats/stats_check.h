// The soundness of a statistics file: what in its image would make the
// tool's later runs go wrong. The image is read with DecodeDayTable; only the
// stored stamp lengths, which decoding cuts to 11, are taken from the raw
// bytes (offset 0 of each slot, see stats/stats_file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "stats/stats_file.h"

namespace qz {

// The highest stamp a log line can carry: the first dated line of a run is
// compared before hour 24 is rewritten, so 24 counts here.
inline constexpr std::string_view kHighestLogStamp = "12-31 24:59";

enum class StatsFaultKind {
  kStampTooLong,     // a length byte over 11: Value is the byte
  kStampNoDate,      // a stamp that is neither mark nor date
  kStampAboveLog,    // slot 24's stamp sorts above kHighestLogStamp: a later run finds no line to go on from
  kNegativeCounter,  // Counter, Index and Value say which
  kCounterHeld,      // a counter at 32767, where adding stops
};

enum class CounterKind { kCallsByHour, kFilesSent, kFilesReceived, kConnectsBySpeed };

struct StatsFault {
  StatsFaultKind Kind = StatsFaultKind::kStampNoDate;
  std::size_t Slot = 0;  // 1 to 24
  CounterKind Counter = CounterKind::kCallsByHour;
  std::size_t Index = 0;  // the hour, or the protocol or speed index less one
  std::int32_t Value = 0;
};

// Every fault, slot by slot from the oldest; within a slot the stamp's first,
// then the counters in the order the file holds them. Empty when sound.
std::vector<StatsFault> CheckStatsImage(const StatsImage& image);

}  // namespace qz
