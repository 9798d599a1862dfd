// The bodies of the protocol-usage and speed-statistics bulletins: a line for
// every protocol or speed with counts (name, colon, a bar of shade blocks,
// the numbers), then a total line. Each gives the line for the banner.
#pragma once

#include <cstddef>

#include "bulletin/page.h"
#include "bulletin/totals.h"
#include "config/protocol_table.h"

namespace qz {

std::size_t DrawProtocolTable(BulletinPage& page, const TransferTotals& raw, const TransferTotals& scaled,
                              const ProtocolTable& names);

std::size_t DrawSpeedTable(BulletinPage& page, const SpeedTotals& raw, const SpeedTotals& scaled);

}  // namespace qz
