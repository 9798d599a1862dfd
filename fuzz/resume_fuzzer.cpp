// The resume record on arbitrary bytes: a log is read as a first run, its
// record is written, and then a record made from the input is put in its
// place. The decoder must accept only what encodes back to the same bytes;
// a record that does not fit the statistics image, the log's name or the
// log's checked bytes, or that says its run stopped elsewhere than at the
// log's end, must never be used, even with a checksum made good again
// after a change (the run then finds its start line as without a record);
// and a run going on from any record that is used must end as a run does.
// A stop with "Invalid line in LOG file: " is an expected outcome; anything
// else that escapes, and any crash, hang or undefined behaviour, is a
// finding.
//
// Input layout (missing bytes read as 0):
//   byte 0        bit 0: bytes 1-294 are XORed into the record the first run
//                 wrote, else they are the record; bit 1: the record's last
//                 four bytes are then made its CRC-32 again
//   bytes 1-294   the record, or what changes it
//   the rest      the log
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "config/config_list.h"
#include "fuzz_support.h"
#include "log/log_analysis.h"
#include "log/resume_record.h"
#include "platform/fatal_error.h"
#include "run/run_state.h"
#include "stats/day_number.h"

namespace qz::fuzz {
namespace {

constexpr std::size_t kHeaderSize = 1 + kResumeRecordSize;
constexpr std::string_view kLogName = "F:\\QZ.LOG";
constexpr std::string_view kRecordName = "F:\\QZLOGPOS.1";

// A first run over the log: the table it leaves, how it ended and where.
struct FirstRun {
  DayTable Table;
  ReadingEnd End = ReadingEnd::kLogEnd;
  ReadPoint Point;
};

bool ReadFirstRun(FirstRun& result) {
  auto run = std::make_unique<RunState>();
  run->Host.Protocols = StandardProtocols();
  ResetDayTable(run->Days.Table);
  run->StartStamp = kBlankSlotMark;
  run->Days.CurrentDay = run->Days.Table[kSlotCount - 1];
  run->StartDayNumber = kNoDayLimit;
  try {
    OpenTextForReading(run->Log.File, kLogName, kLogLineWidth);
    bool found = PositionLog(run->Log, run->Days, run->StartStamp, run->StartDayNumber, false);
    result.End = ReadLogWindow(run->Log, run->Days, run->StartDayNumber, run->Host.Protocols);
    if (!found) result.End = ReadingEnd::kNoStartLine;
  } catch (const FatalError& error) {
    QZ_FUZZ_CHECK(error.Code() == FatalErrorCode::kInvalidLogLine);
    return false;
  }
  run->Days.Table[kSlotCount - 1] = run->Days.CurrentDay;
  result.Table = run->Days.Table;
  result.Point = run->Log.End;
  return true;
}

// The later run from a place the record gave.
void ReadOnFrom(const FirstRun& first, const ResumePlace& place) {
  auto run = std::make_unique<RunState>();
  run->Host.Protocols = StandardProtocols();
  run->Days.Table = first.Table;
  run->Days.CurrentDay = first.Table[kSlotCount - 1];
  run->StartDayNumber = DayNumber(first.Table[kSlotCount - 1].Stamp.View());
  if (run->StartDayNumber == 0) run->StartDayNumber = kNoDayLimit;
  try {
    OpenTextForReading(run->Log.File, kLogName, kLogLineWidth);
    ResumeLog(run->Log, run->Days, place.Point, place.Offset);
    ReadLogWindow(run->Log, run->Days, run->StartDayNumber, run->Host.Protocols, &place.Point);
  } catch (const FatalError& error) {
    QZ_FUZZ_CHECK(error.Code() == FatalErrorCode::kInvalidLogLine);
  }
}

std::uint32_t PlainCrc32(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// What a used record must hold, worked out from the log itself: the checked
// head and tail are the log's own bytes before the record's offset. The CRC-32
// guards against damage, not against a record made to fit, so a record whose
// fields were changed and whose checksum was made good again may be used as
// long as it still fits what it is tied to; it then says its run ended at the
// log's end, and the run going on from it must end as a run does.
bool FitsWhatItIsTiedTo(const ResumeRecord& record, const ResumeRecord& genuine, std::string_view log) {
  const std::uint64_t offset = record.Point.Offset;
  if (record.End != ReadingEnd::kLogEnd || record.StatsChecksum != genuine.StatsChecksum ||
      record.LogName != genuine.LogName || offset > log.size()) {
    return false;
  }
  const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(offset, kLogCheckLength));
  const LogExtract head{length, PlainCrc32(log.substr(0, length))};
  const LogExtract tail{length, PlainCrc32(log.substr(offset - length, length))};
  return record.Head == head && record.Tail == tail;
}

}  // namespace
}  // namespace qz::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qz::fuzz::ScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qz;
  std::array<std::uint8_t, fuzz::kHeaderSize> header{};
  std::memcpy(header.data(), data, std::min(size, header.size()));
  std::string_view log;
  if (size > fuzz::kHeaderSize)
    log = std::string_view(reinterpret_cast<const char*>(data) + fuzz::kHeaderSize, size - fuzz::kHeaderSize);
  fuzz::WriteScratchFile("QZ.LOG", log);

  fuzz::FirstRun first;
  if (!fuzz::ReadFirstRun(first)) return 0;
  QZ_FUZZ_CHECK(SaveResumeRecord(fuzz::kRecordName, first.End, first.Point, first.Table, fuzz::kLogName));
  const std::string written = [] {
    std::string bytes(kResumeRecordSize, '\0');
    FILE* file = std::fopen((fuzz::ScratchDirectory() + "/QZLOGPOS.1").c_str(), "rb");
    QZ_FUZZ_CHECK(file != nullptr);
    QZ_FUZZ_CHECK(std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size());
    std::fclose(file);
    return bytes;
  }();
  std::optional<ResumeRecord> genuine = DecodeResumeRecord(written);
  QZ_FUZZ_CHECK(genuine.has_value());

  std::string record(reinterpret_cast<const char*>(header.data()) + 1, kResumeRecordSize);
  if ((header[0] & 1) != 0) {
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(record[i] ^ written[i]);
  }
  if ((header[0] & 2) != 0) {
    std::uint32_t crc = fuzz::PlainCrc32(std::string_view(record).substr(0, kResumeRecordSize - 4));
    for (std::size_t i = 0; i < 4; ++i) record[kResumeRecordSize - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
  std::optional<ResumeRecord> decoded = DecodeResumeRecord(record);
  if (decoded) {
    ResumeImage again{};
    EncodeResumeRecord(*decoded, again);
    QZ_FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(again.data()), again.size()) == record);
  }
  fuzz::WriteScratchFile("QZLOGPOS.1", record);

  std::optional<ResumePlace> place = FindResumePlace(fuzz::kRecordName, first.Table, fuzz::kLogName);
  if (!place) return 0;
  QZ_FUZZ_CHECK(decoded.has_value() && fuzz::FitsWhatItIsTiedTo(*decoded, *genuine, log));
  QZ_FUZZ_CHECK(place->Offset <= log.size());
  fuzz::ReadOnFrom(first, *place);
  return 0;
}
