// The four bulletins and how each is drawn from the day table: the totals and
// captions they share, then per bulletin the title line, the node prefix,
// its chart or table, and the banner.
#pragma once

#include <cstddef>
#include <string_view>

#include "bulletin/headings.h"
#include "bulletin/page.h"
#include "bulletin/totals.h"
#include "config/protocol_table.h"
#include "stats/day_table.h"

namespace qz {

inline constexpr std::string_view kBanner = "QZLOG Analyser v4.11";

// In the order they are written.
enum class BulletinKind { kCallsPerHour, kCallsPerDay, kProtocolUsage, kSpeedStatistics };

std::string_view BulletinTitle(BulletinKind kind);

// What every bulletin of a run is drawn from.
struct BulletinData {
  Captions TitleCaptions;
  Totals RawTotals;     // the counts
  Totals ScaledTotals;  // the bar lengths
};

// The captions, the sums of the table and their scaling to the bars' room.
void MakeBulletinData(const DayTable& table, BulletinData& data);

// Draws the bulletin on a cleared page, its banner line included.
void DrawBulletin(BulletinPage& page, BulletinKind kind, const BulletinData& data, std::string_view node_label,
                  const ProtocolTable& protocols);

}  // namespace qz
