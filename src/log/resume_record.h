// The resume record "QZLOGPOS." + node id, beside the statistics file: where
// the last run stopped reading the log, the state of its read loop there
// (log/read_point.h), and what ties it to the statistics file and the log.
// One image of 294 bytes; every integer is little-endian:
//
//   offset  size  content
//        0     8  tag "QZLOGPOS"
//        8     2  version, 1
//       10     1  how the run's reading ended (ReadingEnd): 0 at the log's end,
//                 1 at the 22-day window, 2 without a start line or without
//                 the log to check; only 0 lets the next run go on
//       11     1  phase 0 to 3: pass start, login scan, password search,
//                 transfer block
//       12     1  lines the password search has read, 0 to 2 (phase 2), else 0
//       13     1  protocol of the transfer block, 1 to 28 (phase 3), else 0
//       14     1  1 when a caller is logged in, else 0
//       15     1  0
//       16     4  current day number, signed
//       20     8  offset in the log where the next line begins
//       28     4  CRC-32 of the 4608-byte statistics image saved with it
//       32     4  length of the log's head checked: its first bytes, at most
//                 65536 and at most the offset
//       36     4  CRC-32 of the head
//       40     4  length of the log's tail checked: the bytes just before
//                 the offset, as many as the head
//       44     4  CRC-32 of the tail
//       48     1  length of the log's name, 0 to 79
//       49    79  the log's name as the run built it
//      128     1  length of the line the next pass begins with (phase 0), 0 to 80
//      129    80  that line
//      209     1  length of the waiting ANSWER line, 0 to 80
//      210    80  that line
//      290     4  CRC-32 of bytes 0 to 289
//
// Bytes after a text's length are 0. The decoder accepts only images of
// exactly this form, so any image it accepts encodes back to the same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "log/log_analysis.h"
#include "log/read_point.h"
#include "stats/day_table.h"
#include "text/bounded_text.h"

namespace qz {

inline constexpr std::size_t kResumeRecordSize = 294;
inline constexpr std::size_t kLogCheckLength = 65536;

using ResumeImage = std::array<unsigned char, kResumeRecordSize>;

// A stretch of the log, by its length and CRC-32.
struct LogExtract {
  std::uint32_t Length = 0;
  std::uint32_t Checksum = 0;

  bool operator==(const LogExtract&) const = default;
};

struct ResumeRecord {
  ReadingEnd End = ReadingEnd::kLogEnd;
  ReadPoint Point;
  std::uint32_t StatsChecksum = 0;
  LogExtract Head;
  LogExtract Tail;
  BoundedText<79> LogName;

  bool operator==(const ResumeRecord&) const = default;
};

void EncodeResumeRecord(const ResumeRecord& record, ResumeImage& image);

// The record in the bytes, or nothing unless they are one whole image of
// this version with a good checksum and every field in its range.
std::optional<ResumeRecord> DecodeResumeRecord(std::string_view bytes);

// CRC-32 of the statistics image of the table, as SaveDayTable writes it.
std::uint32_t StatsChecksum(const DayTable& table);

// Where a run goes on: the point, and the offset to put the log at (past a
// line feed that belongs to the line before the point).
struct ResumePlace {
  ReadPoint Point;
  std::uint64_t Offset = 0;
};

// The place a run goes on from, when the record is sound for it: whole and
// valid, written at the log's end, with the statistics image of the loaded
// table, the same log name, and a log at least as long whose checked head and
// tail are unchanged. Nothing otherwise, and for a record that is missing,
// unreadable, not writable, no regular file or behind a link the link rule
// does not follow (platform/dos_file.h); the run then finds its start line. A read error of the log stops
// the run ("Unable to read file: ").
std::optional<ResumePlace> FindResumePlace(std::string_view record_name, const DayTable& table,
                                           std::string_view log_name);

// Replaces the record (safely, synced to disk) with the one for this run's
// end: the table as saved, the point LogState::End and the log as it now is.
// False when it cannot be written; the old record then stays, and it only
// fits the statistics file it was saved with.
bool SaveResumeRecord(std::string_view record_name, ReadingEnd end, const ReadPoint& point, const DayTable& table,
                      std::string_view log_name);

}  // namespace qz
