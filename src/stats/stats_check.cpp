/*
 * Decodes a statistics image and collects its faults. For each slot the stamp is checked before
 * the counters, and all checks append to one list, so the order of the calls is the order of the
 * result.
 */
#include "stats/stats_check.h"

#include <cstdint>

#include "stats/day_number.h"
#include "text/compare.h"

namespace qz {
namespace {

void CheckCounter(std::vector<StatsFault>& faults, std::size_t slot, CounterKind counter, std::size_t index,
                  std::int16_t value) {
  if (value < 0) faults.push_back({StatsFaultKind::kNegativeCounter, slot, counter, index, value});
  // AddToCounter stops at this value, so the true count may be higher.
  if (value == INT16_MAX) faults.push_back({StatsFaultKind::kCounterHeld, slot, counter, index, value});
}

void CheckStamp(std::vector<StatsFault>& faults, std::size_t slot, unsigned char stored_length, const DayRecord& day) {
  // The length comes from the raw image, since the decoded stamp is already cut to 11.
  if (stored_length > StampText::kCapacity) {
    faults.push_back({StatsFaultKind::kStampTooLong, slot, {}, 0, stored_length});
  }
  // The marks hold no date either, so HoldsData keeps unfilled slots from being reported.
  if (HoldsData(day) && DayNumber(day.Stamp.View()) == 0) faults.push_back({StatsFaultKind::kStampNoDate, slot});
  if (slot == kSlotCount && CompareText(day.Stamp.View(), kHighestLogStamp) > 0) {
    faults.push_back({StatsFaultKind::kStampAboveLog, slot});
  }
}

void CheckCounters(std::vector<StatsFault>& faults, std::size_t slot, const DayRecord& day) {
  for (std::size_t h = 0; h < kHourCount; ++h) {
    CheckCounter(faults, slot, CounterKind::kCallsByHour, h, day.CallsByHour[h]);
  }
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    CheckCounter(faults, slot, CounterKind::kFilesSent, p, day.Transfers[p].Sent);
    CheckCounter(faults, slot, CounterKind::kFilesReceived, p, day.Transfers[p].Received);
  }
  for (std::size_t s = 0; s < kSpeedCount; ++s) {
    CheckCounter(faults, slot, CounterKind::kConnectsBySpeed, s, day.ConnectsBySpeed[s]);
  }
}

}  // namespace

std::vector<StatsFault> CheckStatsImage(const StatsImage& image) {
  DayTable table;
  DecodeDayTable(image, table);
  std::vector<StatsFault> faults;
  for (std::size_t k = 0; k < kSlotCount; ++k) {
    // Slots are reported from 1, while the table and the image offset count from 0.
    CheckStamp(faults, k + 1, image[k * kSlotImageSize], table[k]);
    CheckCounters(faults, k + 1, table[k]);
  }
  return faults;
}

}  // namespace qz
