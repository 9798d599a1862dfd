#include "log/resume_record.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <string>

#include "config/protocol_table.h"
#include "log/line_rules.h"
#include "platform/dos_file.h"
#include "stats/day_number.h"
#include "stats/stats_file.h"

namespace qz {
namespace {

constexpr std::string_view kTag = "QZLOGPOS";
constexpr std::uint16_t kVersion = 2;
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kLogNameOffset = 10;
constexpr std::size_t kBeforeOffset = 90;
constexpr std::size_t kSavedOffset = 138;
constexpr std::size_t kChecksumOffset = 186;

// Within an entry.
constexpr std::size_t kEntrySize = 48;
constexpr std::size_t kEntryStatsOffset = 0;
constexpr std::size_t kEntryStartOffset = 4;
constexpr std::size_t kEntryPhaseOffset = 5;
constexpr std::size_t kEntryTriesOffset = 6;
constexpr std::size_t kEntryProtocolOffset = 7;
constexpr std::size_t kEntryLoggedInOffset = 8;
constexpr std::size_t kEntryLineOffset = 9;
constexpr std::size_t kEntryLoginLineOffset = 10;
constexpr std::size_t kEntryReservedOffset = 11;
constexpr std::size_t kEntryDayOffset = 12;
constexpr std::size_t kEntryLogOffsetOffset = 16;
constexpr std::size_t kEntryLoginEndOffset = 24;
constexpr std::size_t kEntryHeadOffset = 32;
constexpr std::size_t kEntryTailOffset = 40;
static_assert(kEntryTailOffset + 8 == kEntrySize && kSavedOffset + kEntrySize == kChecksumOffset);
static_assert(kChecksumOffset + 4 == kResumeRecordSize);

// Version 1: one entry, the lines as text.
constexpr std::size_t kV1Size = 294;
constexpr std::size_t kV1EndOffset = 10;
constexpr std::size_t kV1PhaseOffset = 11;
constexpr std::size_t kV1TriesOffset = 12;
constexpr std::size_t kV1ProtocolOffset = 13;
constexpr std::size_t kV1LoggedInOffset = 14;
constexpr std::size_t kV1ReservedOffset = 15;
constexpr std::size_t kV1DayOffset = 16;
constexpr std::size_t kV1LogOffsetOffset = 20;
constexpr std::size_t kV1StatsOffset = 28;
constexpr std::size_t kV1HeadOffset = 32;
constexpr std::size_t kV1TailOffset = 40;
constexpr std::size_t kV1LogNameOffset = 48;
constexpr std::size_t kV1LineOffset = 128;
constexpr std::size_t kV1LoginLineOffset = 209;
constexpr std::size_t kV1ChecksumOffset = 290;
// Its end byte: 0 at the log's end, 1 at the window, 2 without a start line.
constexpr std::uint8_t kV1LastEnd = 2;
static_assert(kV1ChecksumOffset + 4 == kV1Size);

// A name or line is kept as its length byte and room for the widest: the
// layouts hold only while a file name and a log line are as wide as they are.
static_assert(kLogNameOffset + 1 + DosFileName::kCapacity == kBeforeOffset);
static_assert(kV1LogNameOffset + 1 + DosFileName::kCapacity == kV1LineOffset);
static_assert(kV1LineOffset + 1 + kLogLineWidth == kV1LoginLineOffset);
static_assert(kV1LoginLineOffset + 1 + kLogLineWidth == kV1ChecksumOffset);

constexpr std::uint8_t kMaxTries = 2;
constexpr std::size_t kMostRecordBytes = std::max(kResumeRecordSize, kV1Size);
constexpr std::size_t kBackStep = 256;  // bytes read at a time looking back for a line's start

std::uint32_t Crc32(const unsigned char* bytes, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(size)));
}

std::uint32_t Crc32(std::string_view bytes) {
  return Crc32(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void PutLittle(unsigned char* at, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t GetLittle(const unsigned char* at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{at[i]} << (8 * i);
  return value;
}

std::uint32_t Get32(const unsigned char* at) { return static_cast<std::uint32_t>(GetLittle(at, 4)); }

template <std::size_t kCapacity>
void PutText(unsigned char* at, const BoundedText<kCapacity>& text) {
  std::string_view view = text.View();
  at[0] = static_cast<unsigned char>(view.size());
  std::copy(view.begin(), view.end(), at + 1);
}

// A text of at most kCapacity characters with zeros after it, or false.
template <std::size_t kCapacity>
bool GetText(const unsigned char* at, BoundedText<kCapacity>& text) {
  std::size_t length = at[0];
  if (length > kCapacity) return false;
  if (std::any_of(at + 1 + length, at + 1 + kCapacity, [](unsigned char byte) { return byte != 0; })) return false;
  text = std::string_view(reinterpret_cast<const char*>(at + 1), length);
  return true;
}

std::uint32_t CheckLength(std::uint64_t offset) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(offset, kLogCheckLength));
}

// 0, or a day DayNumber can give.
bool IsDayNumber(std::int32_t day) {
  static const std::int32_t first = DayNumber("01-01");
  static const std::int32_t last = DayNumber("12-31");
  return day == 0 || (day >= first && day <= last);
}

// The fields that only one phase uses are 0 in every other, and a line only
// begins a pass in the first; the point lies within what a file can hold,
// with its checked stretches as long as the offset allows and its waiting
// line before it.
bool EntryFits(const ResumeEntry& entry) {
  const ReadPoint& point = entry.Point;
  if (point.Phase != ReadPhase::kPasswordSearch && point.Tries != 0) return false;
  if (point.Phase == ReadPhase::kPasswordSearch && point.Tries > kMaxTries) return false;
  if (point.Phase == ReadPhase::kTransferBlock) {
    if (point.Protocol < 1 || point.Protocol > kProtocolCount) return false;
  } else if (point.Protocol != 0) {
    return false;
  }
  if (point.Phase != ReadPhase::kPassStart && entry.LineLength != 0) return false;
  if (entry.LineLength > kLogLineWidth || entry.LoginLineLength > kLogLineWidth) return false;
  if (!IsDayNumber(point.CurrentDayNumber) || point.Offset > static_cast<std::uint64_t>(LLONG_MAX)) return false;
  if ((entry.LoginLineLength == 0) != (point.LoginLineEnd == 0)) return false;
  if (point.LoginLineEnd > point.Offset || point.LoginLineEnd < entry.LoginLineLength) return false;
  const std::uint32_t length = CheckLength(point.Offset);
  return entry.Head.Length == length && entry.Tail.Length == length;
}

void EncodeEntry(const ResumeEntry& entry, unsigned char* at) {
  PutLittle(at + kEntryStatsOffset, entry.StatsChecksum, 4);
  if (!entry.GoesOn) {
    at[kEntryStartOffset] = 1;
    return;
  }
  const ReadPoint& point = entry.Point;
  at[kEntryPhaseOffset] = static_cast<unsigned char>(point.Phase);
  at[kEntryTriesOffset] = point.Tries;
  at[kEntryProtocolOffset] = point.Protocol;
  at[kEntryLoggedInOffset] = point.LoggedIn ? 1 : 0;
  at[kEntryLineOffset] = entry.LineLength;
  at[kEntryLoginLineOffset] = entry.LoginLineLength;
  PutLittle(at + kEntryDayOffset, static_cast<std::uint32_t>(point.CurrentDayNumber), 4);
  PutLittle(at + kEntryLogOffsetOffset, point.Offset, 8);
  PutLittle(at + kEntryLoginEndOffset, point.LoginLineEnd, 8);
  PutLittle(at + kEntryHeadOffset, entry.Head.Length, 4);
  PutLittle(at + kEntryHeadOffset + 4, entry.Head.Checksum, 4);
  PutLittle(at + kEntryTailOffset, entry.Tail.Length, 4);
  PutLittle(at + kEntryTailOffset + 4, entry.Tail.Checksum, 4);
}

std::optional<ResumeEntry> DecodeEntry(const unsigned char* at) {
  ResumeEntry entry;
  entry.StatsChecksum = Get32(at + kEntryStatsOffset);
  if (at[kEntryStartOffset] == 1) {
    if (std::any_of(at + kEntryStartOffset + 1, at + kEntrySize, [](unsigned char byte) { return byte != 0; })) {
      return std::nullopt;
    }
    return entry;
  }
  if (at[kEntryStartOffset] != 0 || at[kEntryPhaseOffset] > kLastReadPhase || at[kEntryLoggedInOffset] > 1 ||
      at[kEntryReservedOffset] != 0) {
    return std::nullopt;
  }
  entry.GoesOn = true;
  ReadPoint& point = entry.Point;
  point.Phase = static_cast<ReadPhase>(at[kEntryPhaseOffset]);
  point.Tries = at[kEntryTriesOffset];
  point.Protocol = at[kEntryProtocolOffset];
  point.LoggedIn = at[kEntryLoggedInOffset] == 1;
  entry.LineLength = at[kEntryLineOffset];
  entry.LoginLineLength = at[kEntryLoginLineOffset];
  point.CurrentDayNumber = static_cast<std::int32_t>(Get32(at + kEntryDayOffset));
  point.Offset = GetLittle(at + kEntryLogOffsetOffset, 8);
  point.LoginLineEnd = GetLittle(at + kEntryLoginEndOffset, 8);
  entry.Head = {Get32(at + kEntryHeadOffset), Get32(at + kEntryHeadOffset + 4)};
  entry.Tail = {Get32(at + kEntryTailOffset), Get32(at + kEntryTailOffset + 4)};
  if (!EntryFits(entry)) return std::nullopt;
  return entry;
}

std::optional<ResumeRecord> DecodeVersion2(const unsigned char* at) {
  ResumeRecord record;
  std::optional<ResumeEntry> before = DecodeEntry(at + kBeforeOffset);
  std::optional<ResumeEntry> saved = DecodeEntry(at + kSavedOffset);
  if (!before || !saved || !GetText(at + kLogNameOffset, record.LogName)) return std::nullopt;
  record.Before = *before;
  record.Saved = *saved;
  return record;
}

// The one entry of version 1, for both images; its lines as that version
// kept them, their place in the log still to be found.
std::optional<ResumeRecord> DecodeVersion1(const unsigned char* at) {
  if (at[kV1EndOffset] > kV1LastEnd || at[kV1PhaseOffset] > kLastReadPhase || at[kV1LoggedInOffset] > 1 ||
      at[kV1ReservedOffset] != 0) {
    return std::nullopt;
  }
  ResumeRecord record;
  record.Version = 1;
  ResumeEntry entry;
  entry.StatsChecksum = Get32(at + kV1StatsOffset);
  entry.GoesOn = at[kV1EndOffset] == 0;
  ReadPoint& point = entry.Point;
  point.Phase = static_cast<ReadPhase>(at[kV1PhaseOffset]);
  point.Tries = at[kV1TriesOffset];
  point.Protocol = at[kV1ProtocolOffset];
  point.LoggedIn = at[kV1LoggedInOffset] == 1;
  point.CurrentDayNumber = static_cast<std::int32_t>(Get32(at + kV1DayOffset));
  point.Offset = GetLittle(at + kV1LogOffsetOffset, 8);
  entry.Head = {Get32(at + kV1HeadOffset), Get32(at + kV1HeadOffset + 4)};
  entry.Tail = {Get32(at + kV1TailOffset), Get32(at + kV1TailOffset + 4)};
  if (!GetText(at + kV1LogNameOffset, record.LogName) || !GetText(at + kV1LineOffset, point.Line) ||
      !GetText(at + kV1LoginLineOffset, point.LoginLine)) {
    return std::nullopt;
  }
  entry.LineLength = static_cast<std::uint8_t>(point.Line.Length());
  entry.LoginLineLength = static_cast<std::uint8_t>(point.LoginLine.Length());
  // Its waiting line's end is found in the log; for the checks, it lies at
  // the point's offset.
  point.LoginLineEnd = point.LoginLine.Empty() ? 0 : point.Offset;
  if (!EntryFits(entry)) return std::nullopt;
  if (!entry.GoesOn) entry = FindStartEntry(entry.StatsChecksum);
  record.Before = record.Saved = entry;
  return record;
}

// ---- The log's own bytes ---------------------------------------------------

std::string ReadStretch(TextFile& log, std::uint64_t at, std::size_t size) {
  std::string bytes(size, '\0');
  bytes.resize(log.ReadFullyAt(at, bytes.data(), size));
  return bytes;
}

// The log's head and tail before the offset, or false when the log is shorter.
bool ExtractsOf(TextFile& log, std::uint64_t offset, LogExtract& head, LogExtract& tail) {
  if (offset > log.Size()) return false;
  std::uint32_t length = CheckLength(offset);
  std::string bytes = ReadStretch(log, 0, length);
  if (bytes.size() < length) return false;
  head = {length, Crc32(bytes)};
  bytes = ReadStretch(log, offset - length, length);
  if (bytes.size() < length) return false;
  tail = {length, Crc32(bytes)};
  return true;
}

// Where the line ending at `end` (its line end included) ends before its
// line end: a carriage return, with the line feed after it, or nothing where
// the file ended the line.
std::uint64_t ContentEnd(TextFile& log, std::uint64_t end) {
  char last[2] = {};
  std::size_t back = static_cast<std::size_t>(std::min<std::uint64_t>(end, 2));
  if (log.ReadFullyAt(end - back, last, back) != back) return end;
  if (back == 2 && last[0] == '\r' && last[1] == '\n') return end - 2;
  if (back >= 1 && last[back - 1] == '\r') return end - 1;
  return end;
}

// Where the line whose text ends at `content_end` begins: after the last
// carriage return before it (and the line feed that belongs to that), or at
// the file's start.
std::uint64_t LineStart(TextFile& log, std::uint64_t content_end) {
  char bytes[kBackStep];
  for (std::uint64_t to = content_end; to > 0;) {
    std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(to, kBackStep));
    std::uint64_t from = to - size;
    if (log.ReadFullyAt(from, bytes, size) != size) return content_end;
    for (std::size_t i = size; i-- > 0;) {
      if (bytes[i] != '\r') continue;
      std::uint64_t start = from + i + 1;
      char next = '\0';
      if (start < content_end && log.ReadFullyAt(start, &next, 1) == 1 && next == '\n') ++start;
      return start;
    }
    to = from;
  }
  return 0;
}

}  // namespace

PlacedLine LineEndingAt(TextFile& log, std::uint64_t end) {
  std::uint64_t content_end = ContentEnd(log, end);
  PlacedLine line;
  line.Start = LineStart(log, content_end);
  std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(content_end - line.Start, kLogLineWidth));
  line.Text = NormalisedLine(ReadStretch(log, line.Start, length));
  return line;
}

namespace {

// A version-1 waiting line's end: the last line within the checked tail
// that reads as the text kept; 0 when none does.
std::uint64_t FindLoginLineEnd(TextFile& log, const ResumeEntry& entry) {
  const LogLine wanted = NormalisedLine(entry.Point.LoginLine.View());
  const std::uint64_t tail_start = entry.Point.Offset - entry.Tail.Length;
  for (std::uint64_t end = entry.Point.Offset; end > tail_start;) {
    PlacedLine line = LineEndingAt(log, end);
    // A log cut short since its checks gives no line before `end`.
    if (line.Start < tail_start || line.Start >= end) return 0;
    if (line.Text == wanted) return end;
    end = line.Start;
  }
  return 0;
}

// Fills in the point's lines from the log; false when they are not lines of
// the log where the entry says, as long as it says.
bool ReadLinesBack(TextFile& log, std::uint16_t version, const ResumeEntry& entry, ReadPoint& point) {
  if (point.Phase == ReadPhase::kPassStart) {
    LogLine line = LineEndingAt(log, point.Offset).Text;
    if (line.Length() != entry.LineLength || (version == 1 && line != NormalisedLine(entry.Point.Line.View())))
      return false;
    point.Line = line;
  }
  if (entry.LoginLineLength != 0) {
    if (version == 1) point.LoginLineEnd = FindLoginLineEnd(log, entry);
    if (point.LoginLineEnd == 0) return false;
    LogLine line = LineEndingAt(log, point.LoginLineEnd).Text;
    if (line.Length() != entry.LoginLineLength) return false;
    point.LoginLine = line;
  }
  return true;
}

}  // namespace

void EncodeResumeRecord(const ResumeRecord& record, ResumeImage& image) {
  image.fill(0);
  unsigned char* at = image.data();
  std::copy(kTag.begin(), kTag.end(), at);
  PutLittle(at + kVersionOffset, kVersion, 2);
  PutText(at + kLogNameOffset, record.LogName);
  EncodeEntry(record.Before, at + kBeforeOffset);
  EncodeEntry(record.Saved, at + kSavedOffset);
  PutLittle(at + kChecksumOffset, Crc32(at, kChecksumOffset), 4);
}

std::optional<ResumeRecord> DecodeResumeRecord(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < kVersionOffset + 2 || bytes.substr(0, kTag.size()) != kTag) return std::nullopt;
  std::uint64_t version = GetLittle(at + kVersionOffset, 2);
  if (version == kVersion && bytes.size() == kResumeRecordSize &&
      Get32(at + kChecksumOffset) == Crc32(at, kChecksumOffset)) {
    return DecodeVersion2(at);
  }
  if (version == 1 && bytes.size() == kV1Size && Get32(at + kV1ChecksumOffset) == Crc32(at, kV1ChecksumOffset)) {
    return DecodeVersion1(at);
  }
  return std::nullopt;
}

std::uint32_t StatsChecksum(const DayTable& table) {
  StatsImage image{};
  EncodeDayTable(table, image);
  return Crc32(image.data(), image.size());
}

SystemStatus LoadResumeRecord(std::string_view record_name, std::optional<ResumeRecord>& record) {
  record.reset();
  DosFileName name = record_name;
  std::optional<InputFile> file;
  SystemStatus opened = InputFile::OpenForUpdate(name.View(), file);
  if (!opened.Ok() || !file) return opened;
  std::string bytes(kMostRecordBytes + 1, '\0');
  try {
    bytes.resize(file->ReadFully(bytes.data(), bytes.size()));
  } catch (const ReadFailure& failure) {
    return Failed(failure.Error());
  }
  record = DecodeResumeRecord(bytes);
  return kSucceeded;
}

std::optional<ResumePlace> FindResumePlace(const ResumeRecord& record, std::uint32_t stats_checksum,
                                           std::string_view log_name, TextFile& log) {
  const ResumeEntry* entry = record.Saved.StatsChecksum == stats_checksum    ? &record.Saved
                             : record.Before.StatsChecksum == stats_checksum ? &record.Before
                                                                             : nullptr;
  if (entry == nullptr || !entry->GoesOn || record.LogName != log_name) return std::nullopt;
  ResumePlace place{entry->Point, entry->Point.Offset};
  LogExtract head;
  LogExtract tail;
  if (!ExtractsOf(log, place.Offset, head, tail) || head != entry->Head || tail != entry->Tail) return std::nullopt;
  if (!ReadLinesBack(log, record.Version, *entry, place.Point)) return std::nullopt;
  // A point right after a carriage return that ended the log: a line feed
  // written after it since belongs to that line's end.
  char around[2] = {};
  if (place.Offset != 0 && log.ReadFullyAt(place.Offset - 1, around, 2) == 2 && around[0] == '\r' &&
      around[1] == '\n') {
    ++place.Offset;
  }
  return place;
}

ResumeEntry GoOnEntry(std::uint32_t stats_checksum, const ReadPoint& point, TextFile& log) {
  ResumeEntry entry;
  entry.StatsChecksum = stats_checksum;
  if (!ExtractsOf(log, point.Offset, entry.Head, entry.Tail)) {
    return FindStartEntry(stats_checksum);  // the log was cut while it was read: nothing to go on from
  }
  entry.GoesOn = true;
  entry.Point = point;
  entry.Point.Line = std::string_view();
  entry.Point.LoginLine = std::string_view();
  entry.LineLength = static_cast<std::uint8_t>(point.Line.Length());
  entry.LoginLineLength = static_cast<std::uint8_t>(point.LoginLine.Length());
  return entry;
}

ResumeEntry FindStartEntry(std::uint32_t stats_checksum) {
  ResumeEntry entry;
  entry.StatsChecksum = stats_checksum;
  return entry;
}

SystemStatus SaveResumeRecord(std::string_view record_name, const ResumeRecord& record) {
  DosFileName name = record_name;
  ResumeImage image{};
  EncodeResumeRecord(record, image);
  std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  return ReplaceDosFile(name.View(), bytes, ReplaceSync::kFileAndDirectoryRequired);
}

}  // namespace qz
