// The statistics file "QZLOGDTA." + node id: one 4608-byte image of the day
// table, no header, no version, no checksum. Slot k (1 to 24) is the 192 bytes
// at offset 192 * (k - 1):
//
//   offset  size  content
//        0     1  length of the stamp, 0 to 11 (a reader cuts a larger one to 11)
//        1    11  the stamp's characters; bytes after its length are written as 0
//                 and ignored on reading
//       12    48  CallsByHour, hours 0 to 23
//       60   112  Transfers 1 to 28, each Sent then Received
//      172    20  ConnectsBySpeed 1 to 10
//
// Every counter is a 16-bit signed little-endian integer. Bytes after the
// first 4608 of a longer file are ignored; a save writes exactly 4608.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/dos_file.h"
#include "stats/day_record.h"
#include "stats/day_table.h"

namespace qz {

// The layout above, worked out from the day record's counts. The file has no
// version, so the files of earlier runs load only while the layout stays as
// it is: the checks below fail on any change of a count that would move it.
inline constexpr std::size_t kCounterSize = 2;
inline constexpr std::size_t kTransferSize = 2 * kCounterSize;  // Sent, then Received
inline constexpr std::size_t kSlotStampOffset = 1;              // after the length byte
inline constexpr std::size_t kSlotHoursOffset = kSlotStampOffset + StampText::kCapacity;
inline constexpr std::size_t kSlotTransfersOffset = kSlotHoursOffset + kCounterSize * kHourCount;
inline constexpr std::size_t kSlotSpeedsOffset = kSlotTransfersOffset + kTransferSize * kTransferProtocolCount;
inline constexpr std::size_t kSlotImageSize = kSlotSpeedsOffset + kCounterSize * kSpeedCount;
inline constexpr std::size_t kStatsFileSize = kSlotImageSize * kSlotCount;
static_assert(kSlotHoursOffset == 12 && kSlotTransfersOffset == 60 && kSlotSpeedsOffset == 172,
              "the offsets of the layout above");
static_assert(kSlotImageSize == 192, "a slot of the statistics file is 192 bytes");
static_assert(kStatsFileSize == 4608, "the statistics file is 4608 bytes");

using StatsImage = std::array<unsigned char, kStatsFileSize>;

void EncodeDayTable(const DayTable& table, StatsImage& image);
void DecodeDayTable(const StatsImage& image, DayTable& table);

// Fills the table from the file. A missing file, and one that cannot be
// opened for reading and writing where its save fails too (the user may not
// write it, a read-only file system, a link another user made), give a reset
// table; one that fails to open for any other reason (an I/O error, no memory
// or descriptor left, one the user may write but not read), one that opens
// but holds fewer than 4608 bytes (ENODATA) or fails to read, and anything in
// its place that is no regular file (a FIFO, a device, a socket), fail, so
// that the run stops and no fresh table is ever saved over kept days.
SystemStatus LoadDayTable(DayTable& table, std::string_view file_name);

// Replaces the file with the table, safely, in two steps, for a run that
// replaces the resume record between them. PrepareDayTable does everything
// but the rename (the image written to a temporary file, on the disk), so that
// whatever keeps the file from being replaced fails before the record is
// touched; dropped uncommitted, it leaves the old file as it was and no
// temporary file. CommitDayTable renames it over the file, on the disk with
// its directory. On any failure the old file stays intact.
SystemStatus PrepareDayTable(const DayTable& table, std::string_view file_name,
                             std::optional<PreparedReplacement>& prepared);
SystemStatus CommitDayTable(PreparedReplacement& prepared);

}  // namespace qz
