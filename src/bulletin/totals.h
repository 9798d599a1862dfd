// The day table summed for the bulletins (RawTotals), and the same values
// scaled to the room a bar has (ScaledTotals): 8 lines for a chart column,
// 30 characters for a table bar. Sums are 32-bit, so 24 full days add up.
#pragma once

#include <array>
#include <cstdint>

#include "stats/day_record.h"
#include "stats/day_table.h"
#include "text/bounded_text.h"

namespace qz {

// The day chart draws a column for each slot and the hour chart one for each
// hour, both with the one drawing: the two counts must agree.
inline constexpr std::size_t kChartColumnCount = kSlotCount;
static_assert(kHourCount == kChartColumnCount, "the hour chart draws a column for each hour");

struct ChartColumn {
  BoundedText<2> Label;    // printed under the column
  std::int32_t Count = 0;  // a count in RawTotals, a bar height in ScaledTotals
};

using ChartColumns = std::array<ChartColumn, kChartColumnCount>;

struct TransferTotal {
  std::int32_t Sent = 0;
  std::int32_t Received = 0;
};

using TransferTotals = std::array<TransferTotal, kTransferProtocolCount>;  // protocol index i at i - 1
using SpeedTotals = std::array<std::int32_t, kSpeedCount>;                 // speed index i at i - 1

struct Totals {
  ChartColumns DayColumns;   // column q - 1 is slot q: oldest day first
  ChartColumns HourColumns;  // one per hour of the day
  TransferTotals Transfers;
  SpeedTotals Speeds;
};

// Zeroes every count; hour labels " 0" to "23", day labels "!!".
void ClearTotals(Totals& totals);

// Adds every slot of the table; a day's column counts its connects by speed,
// and its label is the day of the month from its stamp.
void SumDayTable(const DayTable& table, Totals& totals);

// When the largest value is above the limit, every value becomes
// v * limit / max rounded half away from zero, and at least 1; otherwise the
// values are copied.
void ScaleColumns(const ChartColumns& source, ChartColumns& target, std::int32_t limit);
void ScaleTransfers(const TransferTotals& source, TransferTotals& target, std::int32_t limit);
void ScaleSpeeds(const SpeedTotals& source, SpeedTotals& target, std::int32_t limit);

}  // namespace qz
