/*
 * Adds the day table's slots into one Totals and shrinks its counts to the room a bar has.
 * ClearTotals must run before SumDayTable, which adds to whatever the totals already hold and
 * replaces the day labels. The three scaling functions then each go through their source twice:
 * once to find the largest value, once to write the scaled ones. The source stays as it is, so the
 * true numbers can be printed beside the bars.
 */
#include "bulletin/totals.h"

#include <algorithm>
#include <cstdlib>

#include "text/columns.h"

namespace qz {
namespace {

// The largest value, or 0 when none is above 0.
struct Scale {
  std::int32_t Max = 0;
  std::int32_t Limit = 0;

  void Consider(std::int32_t value) { Max = std::max(Max, value); }

  // Needs every value passed to Consider first, as Max decides whether anything is scaled at all.
  std::int32_t Apply(std::int32_t value) const {
    if (Max <= Limit) return value;
    // Adding Max before dividing by 2 * Max rounds to the nearest whole number, in 64 bits because
    // the product can pass 32. With Limit 8 and Max 20, a value of 6 gives (96 + 20) / 40 = 2, and
    // a value of 1 gives 36 / 40 = 0, which is raised to 1 below.
    std::int64_t magnitude = (2 * std::int64_t{std::abs(value)} * Limit + Max) / (2 * std::int64_t{Max});
    std::int64_t scaled = value < 0 ? -magnitude : magnitude;
    return scaled == 0 ? 1 : static_cast<std::int32_t>(scaled);
  }
};

}  // namespace

void ClearTotals(Totals& totals) {
  totals = Totals{};
  for (std::size_t i = 0; i < kChartColumnCount; ++i) {
    char tens = i < 10 ? ' ' : static_cast<char>('0' + i / 10);
    const char hour[2] = {tens, static_cast<char>('0' + i % 10)};
    totals.HourColumns[i].Label = std::string_view(hour, 2);
    totals.DayColumns[i].Label = "!!";
  }
}

void SumDayTable(const DayTable& table, Totals& totals) {
  for (std::size_t q = 0; q < kSlotCount; ++q) {
    const DayRecord& slot = table[q];
    for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
      totals.Transfers[p].Sent += slot.Transfers[p].Sent;
      totals.Transfers[p].Received += slot.Transfers[p].Received;
    }
    for (std::size_t s = 0; s < kSpeedCount; ++s) {
      totals.Speeds[s] += slot.ConnectsBySpeed[s];
      totals.DayColumns[q].Count += slot.ConnectsBySpeed[s];
    }
    totals.DayColumns[q].Label = TextPart(slot.Stamp.View(), 4, 2);
    for (std::size_t h = 0; h < kHourCount; ++h) totals.HourColumns[h].Count += slot.CallsByHour[h];
  }
}

void ScaleColumns(const ChartColumns& source, ChartColumns& target, std::int32_t limit) {
  Scale scale{0, limit};
  for (const ChartColumn& column : source) scale.Consider(column.Count);
  // Only the counts are written; the target's labels stay as they were.
  for (std::size_t i = 0; i < source.size(); ++i) target[i].Count = scale.Apply(source[i].Count);
}

void ScaleTransfers(const TransferTotals& source, TransferTotals& target, std::int32_t limit) {
  // Sent and received share one scale, so their bars can be compared with each other and between
  // protocols.
  Scale scale{0, limit};
  for (const TransferTotal& pair : source) {
    scale.Consider(pair.Sent);
    scale.Consider(pair.Received);
  }
  for (std::size_t i = 0; i < source.size(); ++i) {
    target[i].Sent = scale.Apply(source[i].Sent);
    target[i].Received = scale.Apply(source[i].Received);
  }
}

void ScaleSpeeds(const SpeedTotals& source, SpeedTotals& target, std::int32_t limit) {
  Scale scale{0, limit};
  for (std::int32_t value : source) scale.Consider(value);
  for (std::size_t i = 0; i < source.size(); ++i) target[i] = scale.Apply(source[i]);
}

}  // namespace qz
