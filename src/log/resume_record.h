// The resume record "QZLOGPOS." + node id, beside the statistics file: where
// the read loop goes on in the log (log/read_point.h), once for each of two
// statistics images: the one on disk before the run that wrote the record,
// and the one that run saved. The record reaches the disk before the
// statistics file is replaced, so whichever of the two images a crash leaves
// there, the next run finds the entry that fits it and goes on exactly. It
// carries nothing the statistics file and the log do not: each entry is tied
// to the CRC-32 of its image, and the lines the loop holds are kept as where
// they lie in the log, and read back from it.
// One image of 190 bytes; every integer is little-endian:
//
//   offset  size  content
//        0     8  tag "QZLOGPOS"
//        8     2  version, 2
//       10     1  length of the log's name, 0 to 79
//       11    79  the log's name as the run built it
//       90    48  the entry for the image on disk before the run
//      138    48  the entry for the image the run saved
//      186     4  CRC-32 of bytes 0 to 185
//
// An entry, from its first byte:
//        0     4  CRC-32 of the 4608-byte statistics image it is for
//        4     1  0: the next run goes on from the point below; 1: it finds
//                 its start line (the run stopped at the 22-day window, found
//                 no start line, or found its start that way), and every
//                 later byte of the entry is 0
//        5     1  phase 0 to 3: pass start, login scan, password search,
//                 transfer block
//        6     1  lines the password search has read, 0 to 2 (phase 2), else 0
//        7     1  protocol of the transfer block, 1 to 28 (phase 3), else 0
//        8     1  1 when a caller is logged in, else 0
//        9     1  length of the line the next pass begins with (phase 0,
//                 else 0), 0 to 80: the line that ends at the offset
//       10     1  length of the waiting ANSWER line, 0 to 80 (0: none)
//       11     1  0
//       12     4  current day number, signed: 0 or a day DayNumber gives
//       16     8  offset in the log where the next line begins, below 2^63
//       24     8  where the waiting ANSWER line ends (the offset its next line
//                 begins at), no later than the offset; 0 when none waits
//       32     4  length of the log's head checked: its first bytes, 65536 or
//                 the offset, whichever is less
//       36     4  CRC-32 of the head
//       40     4  length of the log's tail checked: the bytes just before the
//                 offset, as many as the head
//       44     4  CRC-32 of the tail
//
// Bytes after the name's length are 0. The decoder accepts only images of
// exactly this form, so any image of this version it accepts encodes back to
// the same bytes. It also reads the 294-byte image of version 1, which had
// one entry, for the image saved with it, and held the two lines as text: as
// a record whose two entries are that one, so that the first run after an
// upgrade goes on exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "log/read_point.h"
#include "platform/system_status.h"
#include "platform/text_file.h"
#include "stats/day_table.h"
#include "text/bounded_text.h"

namespace qz {

inline constexpr std::size_t kResumeRecordSize = 190;
inline constexpr std::size_t kLogCheckLength = 65536;

using ResumeImage = std::array<unsigned char, kResumeRecordSize>;

// A stretch of the log, by its length and CRC-32.
struct LogExtract {
  std::uint32_t Length = 0;
  std::uint32_t Checksum = 0;

  bool operator==(const LogExtract&) const = default;
};

// Where to go on for one statistics image. The point's lines are given by
// their lengths, and where they end (Point.Offset, Point.LoginLineEnd); their
// texts are empty, but in a record of version 1, which kept them.
struct ResumeEntry {
  std::uint32_t StatsChecksum = 0;
  bool GoesOn = false;  // else the next run finds its start line
  ReadPoint Point;
  std::uint8_t LineLength = 0;
  std::uint8_t LoginLineLength = 0;
  LogExtract Head;
  LogExtract Tail;

  bool operator==(const ResumeEntry&) const = default;
};

struct ResumeRecord {
  std::uint16_t Version = 2;
  DosFileName LogName;
  ResumeEntry Before;  // for the image on disk before the run that wrote it
  ResumeEntry Saved;   // for the image that run saved

  bool operator==(const ResumeRecord&) const = default;
};

void EncodeResumeRecord(const ResumeRecord& record, ResumeImage& image);

// The record in the bytes, or nothing unless they are one whole image of
// either version with a good checksum and every field in its range.
std::optional<ResumeRecord> DecodeResumeRecord(std::string_view bytes);

// CRC-32 of the statistics image of the table, as PrepareDayTable writes it.
std::uint32_t StatsChecksum(const DayTable& table);

// The record, opened as the statistics file is: by the link rule, for
// reading and writing. Nothing when it is missing, cannot be opened so (not
// writable, behind a link another user made: the save at the end of the run
// then fails), or is no sound image. Something that is no regular file in its
// place (never opened), an open that fails for any other reason (an I/O
// error, no memory or descriptor left, a record the user may write but not
// read), or a read error, fails, `record` then empty, and the run stops.
SystemStatus LoadResumeRecord(std::string_view record_name, std::optional<ResumeRecord>& record);

// Where a run goes on: the point, its lines read back from the log, and the
// offset to put the log at (past a line feed that belongs to the line before
// the point).
struct ResumePlace {
  ReadPoint Point;
  std::uint64_t Offset = 0;
};

// The place to go on from for the statistics image with this checksum: the
// record's entry for it (the saved image's when both fit), when that entry
// goes on, the record names this log, and the open log is at least as long
// as the entry's offset, its checked head and tail unchanged, and the lines
// the entry holds are lines of the log where it says. Nothing otherwise. A
// read error of the log throws ReadFailure.
std::optional<ResumePlace> FindResumePlace(const ResumeRecord& record, std::uint32_t stats_checksum,
                                           std::string_view log_name, TextFile& log);

// The entry that goes on from the point for an image, its checks taken from
// the open log; one that finds the start when the log is now shorter than the
// point's offset. A read error of the log throws ReadFailure.
ResumeEntry GoOnEntry(std::uint32_t stats_checksum, const ReadPoint& point, TextFile& log);
ResumeEntry FindStartEntry(std::uint32_t stats_checksum);

// A line of the log as the reader hands it out, and where it begins.
struct PlacedLine {
  LogLine Text;
  std::uint64_t Start = 0;
};

// The line that ends at `end` (where the next line begins; its line end
// included), as the reader holds it: its first 80 characters, an hour "24"
// rewritten. At the log's start, an empty line that begins at 0. A read
// error of the log throws ReadFailure.
PlacedLine LineEndingAt(TextFile& log, std::uint64_t end);

// Replaces the record safely, its rename on the disk with its directory
// before the return; on any failure the old record is intact or, when only
// the directory could not be synced, the new one in place.
SystemStatus SaveResumeRecord(std::string_view record_name, const ResumeRecord& record);

}  // namespace qz
