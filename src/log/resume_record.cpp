#include "log/resume_record.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "platform/dos_file.h"
#include "platform/fatal_error.h"
#include "stats/stats_file.h"

namespace qz {
namespace {

constexpr std::string_view kTag = "QZLOGPOS";
constexpr std::uint16_t kVersion = 1;

constexpr std::size_t kEndOffset = 10;
constexpr std::size_t kPhaseOffset = 11;
constexpr std::size_t kTriesOffset = 12;
constexpr std::size_t kProtocolOffset = 13;
constexpr std::size_t kLoggedInOffset = 14;
constexpr std::size_t kReservedOffset = 15;
constexpr std::size_t kDayOffset = 16;
constexpr std::size_t kLogOffsetOffset = 20;
constexpr std::size_t kStatsOffset = 28;
constexpr std::size_t kHeadOffset = 32;
constexpr std::size_t kTailOffset = 40;
constexpr std::size_t kLogNameOffset = 48;
constexpr std::size_t kLineOffset = 128;
constexpr std::size_t kLoginLineOffset = 209;
constexpr std::size_t kChecksumOffset = 290;

constexpr std::uint8_t kMaxTries = 2;
constexpr std::uint8_t kMaxProtocol = 28;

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

// The fields that only one phase uses are 0 in every other, and a line only
// begins a pass in the first.
bool PointFits(const ReadPoint& point) {
  if (point.Phase != ReadPhase::kPasswordSearch && point.Tries != 0) return false;
  if (point.Phase == ReadPhase::kPasswordSearch && point.Tries > kMaxTries) return false;
  if (point.Phase == ReadPhase::kTransferBlock) return point.Protocol >= 1 && point.Protocol <= kMaxProtocol;
  if (point.Protocol != 0) return false;
  return point.Phase == ReadPhase::kPassStart || point.Line.Empty();
}

bool ExtractFits(const LogExtract& extract, std::uint64_t offset) {
  return extract.Length <= kLogCheckLength && extract.Length <= offset;
}

// Up to `size` bytes of the file from `at`: fewer where the file ends.
std::string ReadStretch(InputFile& file, std::uint64_t at, std::size_t size) {
  std::string bytes(size, '\0');
  file.Seek(at);
  bytes.resize(file.ReadFully(bytes.data(), size));
  return bytes;
}

std::uint32_t CheckLength(std::uint64_t offset) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(offset, kLogCheckLength));
}

// The log's head and tail before the offset, or false when the log is shorter.
bool ExtractsOf(InputFile& log, std::uint64_t offset, LogExtract& head, LogExtract& tail, std::string* tail_bytes) {
  std::uint32_t length = CheckLength(offset);
  std::string bytes = ReadStretch(log, 0, length);
  if (bytes.size() < length) return false;
  head = {length, Crc32(bytes)};
  bytes = ReadStretch(log, offset - length, length + std::size_t{1});
  if (bytes.size() < length) return false;
  tail = {length, Crc32(std::string_view(bytes).substr(0, length))};
  if (tail_bytes != nullptr) *tail_bytes = std::move(bytes);
  return true;
}

// Opened as the statistics file is, by the link rule and only when it is a
// regular file the user may also replace; anything else is no record.
std::optional<ResumeRecord> LoadResumeRecord(std::string_view record_name) {
  std::optional<InputFile> file;
  if (InputFile::OpenForUpdate(record_name, file) != InputFile::UpdateOpen::kOpened) return std::nullopt;
  try {
    return DecodeResumeRecord(ReadStretch(*file, 0, kResumeRecordSize + 1));
  } catch (const FatalError&) {
    return std::nullopt;  // an unreadable record is one that is not there
  }
}

}  // namespace

void EncodeResumeRecord(const ResumeRecord& record, ResumeImage& image) {
  image.fill(0);
  unsigned char* at = image.data();
  std::copy(kTag.begin(), kTag.end(), at);
  PutLittle(at + kTag.size(), kVersion, 2);
  at[kEndOffset] = static_cast<unsigned char>(record.End);
  at[kPhaseOffset] = static_cast<unsigned char>(record.Point.Phase);
  at[kTriesOffset] = record.Point.Tries;
  at[kProtocolOffset] = record.Point.Protocol;
  at[kLoggedInOffset] = record.Point.LoggedIn ? 1 : 0;
  PutLittle(at + kDayOffset, static_cast<std::uint32_t>(record.Point.CurrentDayNumber), 4);
  PutLittle(at + kLogOffsetOffset, record.Point.Offset, 8);
  PutLittle(at + kStatsOffset, record.StatsChecksum, 4);
  PutLittle(at + kHeadOffset, record.Head.Length, 4);
  PutLittle(at + kHeadOffset + 4, record.Head.Checksum, 4);
  PutLittle(at + kTailOffset, record.Tail.Length, 4);
  PutLittle(at + kTailOffset + 4, record.Tail.Checksum, 4);
  PutText(at + kLogNameOffset, record.LogName);
  PutText(at + kLineOffset, record.Point.Line);
  PutText(at + kLoginLineOffset, record.Point.LoginLine);
  PutLittle(at + kChecksumOffset, Crc32(at, kChecksumOffset), 4);
}

std::optional<ResumeRecord> DecodeResumeRecord(std::string_view bytes) {
  if (bytes.size() != kResumeRecordSize) return std::nullopt;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.substr(0, kTag.size()) != kTag || GetLittle(at + kTag.size(), 2) != kVersion) return std::nullopt;
  if (GetLittle(at + kChecksumOffset, 4) != Crc32(at, kChecksumOffset)) return std::nullopt;
  if (at[kEndOffset] > kLastReadingEnd || at[kPhaseOffset] > kLastReadPhase || at[kLoggedInOffset] > 1 ||
      at[kReservedOffset] != 0) {
    return std::nullopt;
  }
  ResumeRecord record;
  record.End = static_cast<ReadingEnd>(at[kEndOffset]);
  ReadPoint& point = record.Point;
  point.Phase = static_cast<ReadPhase>(at[kPhaseOffset]);
  point.Tries = at[kTriesOffset];
  point.Protocol = at[kProtocolOffset];
  point.LoggedIn = at[kLoggedInOffset] == 1;
  point.CurrentDayNumber = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetLittle(at + kDayOffset, 4)));
  point.Offset = GetLittle(at + kLogOffsetOffset, 8);
  record.StatsChecksum = static_cast<std::uint32_t>(GetLittle(at + kStatsOffset, 4));
  record.Head = {static_cast<std::uint32_t>(GetLittle(at + kHeadOffset, 4)),
                 static_cast<std::uint32_t>(GetLittle(at + kHeadOffset + 4, 4))};
  record.Tail = {static_cast<std::uint32_t>(GetLittle(at + kTailOffset, 4)),
                 static_cast<std::uint32_t>(GetLittle(at + kTailOffset + 4, 4))};
  if (!GetText(at + kLogNameOffset, record.LogName) || !GetText(at + kLineOffset, point.Line) ||
      !GetText(at + kLoginLineOffset, point.LoginLine)) {
    return std::nullopt;
  }
  if (!PointFits(point) || !ExtractFits(record.Head, point.Offset) || !ExtractFits(record.Tail, point.Offset)) {
    return std::nullopt;
  }
  return record;
}

std::uint32_t StatsChecksum(const DayTable& table) {
  StatsImage image{};
  EncodeDayTable(table, image);
  return Crc32(image.data(), image.size());
}

std::optional<ResumePlace> FindResumePlace(std::string_view record_name, const DayTable& table,
                                           std::string_view log_name) {
  std::optional<ResumeRecord> record = LoadResumeRecord(record_name);
  if (!record || record->End != ReadingEnd::kLogEnd || record->StatsChecksum != StatsChecksum(table) ||
      record->LogName != log_name) {
    return std::nullopt;
  }
  std::optional<InputFile> log = InputFile::Open(log_name);
  if (!log) return std::nullopt;
  const std::uint64_t offset = record->Point.Offset;
  LogExtract head;
  LogExtract tail;
  std::string tail_bytes;
  if (!ExtractsOf(*log, offset, head, tail, &tail_bytes) || head != record->Head || tail != record->Tail) {
    return std::nullopt;
  }
  // A point right after a carriage return that ended the log: a line feed
  // written after it since belongs to that line's end.
  bool line_feed_after_return = tail.Length != 0 && tail_bytes.size() == tail.Length + std::size_t{1} &&
                                tail_bytes[tail.Length - 1] == '\r' && tail_bytes[tail.Length] == '\n';
  return ResumePlace{record->Point, offset + (line_feed_after_return ? 1 : 0)};
}

bool SaveResumeRecord(std::string_view record_name, ReadingEnd end, const ReadPoint& point, const DayTable& table,
                      std::string_view log_name) {
  ResumeRecord record;
  record.End = end;
  record.Point = point;
  record.StatsChecksum = StatsChecksum(table);
  record.LogName = log_name;
  std::optional<InputFile> log = InputFile::Open(log_name);
  if (!log || !ExtractsOf(*log, point.Offset, record.Head, record.Tail, nullptr)) {
    // The log is gone or shorter than it was read: nothing to go on from.
    record.End = ReadingEnd::kNoStartLine;
    record.Head = record.Tail = LogExtract{};
  }
  ResumeImage image{};
  EncodeResumeRecord(record, image);
  return ReplaceDosFile(record_name, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), true);
}

}  // namespace qz
