// The resume record on arbitrary bytes. The head of a log is read as a first
// run, its record is made as the driver makes it and written, and then the
// whole log is read twice: by a run going on from that record, which must
// end with the books of one run over the whole log, and by a run going on
// from a record made from the input put in its place. The genuine record
// must go on from exactly the point the first run ended at, its lines read
// back from the log as that run held them, and a run over the head once more
// with it must change nothing. The decoder must accept only what encodes
// back to the same bytes; a record that is used must fit what it is tied to
// (the statistics image, the log's name, the log's checked bytes), with every
// field in its range and the lines it gives the log's own lines where it
// says, even with a checksum made good again after a change; and a run going
// on from it must end as a run does, a pass it went on with complete before
// the 22-day window stops it. A stop with "Invalid line in LOG file: " is an
// expected outcome; anything else that escapes, and any crash, hang or
// undefined behaviour, is a finding.
//
// Input layout (missing bytes read as 0):
//   byte 0        bit 0: bytes 3-192 are XORed into the record the first run
//                 wrote, else they are the record; bit 1: the record's last
//                 four bytes are then made its CRC-32 again; bit 2: bytes
//                 3-296 are a record of version 1 instead (bit 0 unused)
//   bytes 1-2     how many bytes before the log's end the head ends, little-
//                 endian, taken modulo one more than the log's length: 0 for
//                 the whole log, 1 inside its last line when that is unended
//   bytes 3-296   the record, or what changes it
//   the rest      the log
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_list.h"
#include "fuzz_support.h"
#include "log/invalid_log_line.h"
#include "log/line_rules.h"
#include "log/log_analysis.h"
#include "log/resume_record.h"
#include "run/run_driver.h"
#include "run/run_state.h"
#include "stats/day_number.h"
#include "support/plain_log_rules.h"

namespace qz::fuzz {
namespace {

constexpr std::size_t kVersion1Size = 294;
constexpr std::size_t kCutSize = 2;
constexpr std::size_t kRecordStart = 1 + kCutSize;
constexpr std::size_t kHeaderSize = kRecordStart + kVersion1Size;
constexpr std::size_t kSavedEntryStart = 138;  // the entry for the image the run saved
constexpr std::size_t kEntrySize = 48;
constexpr std::string_view kLogName = "F:\\QZ.LOG";
constexpr std::string_view kRecordName = "F:\\QZLOGPOS.1";

struct RunOutcome {
  DayTable Table;
  ReadingEnd End = ReadingEnd::kLogEnd;
  ReadPoint Point;
  ResumeRecord Record;
  bool LoggedIn = false;
};

// A run of the driver's log steps over the log, from the table and with the
// record given: the table it leaves, how it ended and where, and the record
// it would save. False when it stopped at an invalid line.
bool ReadRun(const DayTable& table, const std::optional<ResumeRecord>& record, RunOutcome& result) {
  auto run = std::make_unique<RunState>();
  run->Host.Protocols = StandardProtocols();
  run->Settings.LogFileName = kLogName;
  run->Days.Table = table;
  run->Resume = record;
  StartFromKeptDay(*run);
  try {
    std::ostringstream progress;
    ReadLogForUpdate(*run, progress);
  } catch (const InvalidLogLine&) {
    return false;
  }
  result.Table = run->Days.Table;
  result.End = run->Reading;
  result.Point = run->Log.End;
  result.Record = run->NextResume;
  result.LoggedIn = run->Log.LoggedIn;
  return true;
}

std::optional<ResumePlace> PlaceFrom(const ResumeRecord& record, const DayTable& table) {
  std::optional<TextFile> log;
  OpenTextForReading(log, kLogName, kLogLineWidth);
  return FindResumePlace(record, StatsChecksum(table), kLogName, *log);
}

std::uint32_t PlainCrc32(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string Normalised(std::string_view line) {
  std::string text(line.substr(0, kLogLineWidth));
  if (text.size() >= 8 && text[6] == '2' && text[7] == '4') text.replace(6, 2, " 0");
  return text;
}

// The plain rule for the line that ends at `end`, its line end included: it
// begins after the last carriage return before its text (and a line feed
// right after that), and only its first 80 characters are held.
std::string PlainLineEndingAt(std::string_view log, std::size_t end) {
  std::size_t text_end = end;
  if (end >= 2 && log.substr(end - 2, 2) == "\r\n") {
    text_end = end - 2;
  } else if (end >= 1 && log[end - 1] == '\r') {
    text_end = end - 1;
  }
  std::size_t start = 0;
  std::size_t cr = log.substr(0, text_end).rfind('\r');
  if (cr != std::string_view::npos) start = cr + 1 + (cr + 1 < text_end && log[cr + 1] == '\n' ? 1 : 0);
  return Normalised(log.substr(start, text_end - start));
}

// What a used record must hold, worked out from the log itself: the checked
// head and tail are the log's own bytes before the entry's offset, the day
// number one a line can give, and the lines the place holds are the log's
// lines where the entry says. The CRC-32 guards against damage, not against
// a record made to fit, so a record whose fields were changed and whose
// checksum was made good again may be used as long as it fits all that.
bool FitsWhatItIsTiedTo(const ResumeRecord& record, const ResumePlace& place, std::uint32_t checksum,
                        std::string_view log) {
  const ResumeEntry& entry = record.Saved.StatsChecksum == checksum ? record.Saved : record.Before;
  const std::uint64_t offset = entry.Point.Offset;
  const std::int32_t day = place.Point.CurrentDayNumber;
  if (!entry.GoesOn || entry.StatsChecksum != checksum || record.LogName != kLogName || offset > log.size() ||
      place.Offset < offset || place.Offset > offset + 1 ||
      (day != 0 && (day < DayNumber("01-01") || day > DayNumber("12-31")))) {
    return false;
  }
  const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(offset, kLogCheckLength));
  const LogExtract head{length, PlainCrc32(log.substr(0, length))};
  const LogExtract tail{length, PlainCrc32(log.substr(offset - length, length))};
  if (entry.Head != head || entry.Tail != tail) return false;
  const ReadPoint& point = place.Point;
  if (point.Phase == ReadPhase::kPassStart && point.Line != PlainLineEndingAt(log, offset)) return false;
  if (point.Phase != ReadPhase::kPassStart && !point.Line.Empty()) return false;
  if (point.LoginLine.Empty()) return point.LoginLineEnd == 0;
  return point.LoginLineEnd <= offset && point.LoginLine == PlainLineEndingAt(log, point.LoginLineEnd);
}

// The place the genuine record gives is the point the first run ended at.
bool SamePoint(const ReadPoint& place, const ReadPoint& ended) {
  ReadPoint expected = ended;
  expected.Line = Normalised(ended.Line.View());  // a first dated line is held as it stands
  expected.LoginLine = Normalised(ended.LoginLine.View());
  return place == expected;
}

// The entry for the image saved, as the record holds it: what the next run
// goes on from.
std::string SavedEntry(const ResumeRecord& record) {
  ResumeImage image{};
  EncodeResumeRecord(record, image);
  return std::string(reinterpret_cast<const char*>(image.data()) + kSavedEntryStart, kEntrySize);
}

// The offset, or the one past a line feed there that belongs to the line
// before: the two stand for the same place.
std::uint64_t PastLineFeed(std::string_view log, std::uint64_t offset) {
  if (offset == 0 || offset >= log.size() || log[offset - 1] != '\r' || log[offset] != '\n') return offset;
  return offset + 1;
}

// Where the run's record lets the next run go on in the log, and in what
// state; nothing when the next run finds its start.
std::optional<ReadPoint> NextRunsPoint(std::string_view log, const RunOutcome& run) {
  const std::optional<ResumePlace> place = PlaceFrom(run.Record, run.Table);
  if (!place) return std::nullopt;
  ReadPoint point = place->Point;
  point.Offset = place->Offset;
  point.LoginLineEnd = PastLineFeed(log, point.LoginLineEnd);
  return point;
}

// The log's lines as the plain rules split it, and whether the last one is
// still being written (no carriage return ends it before the file's end).
struct LogLines {
  std::vector<std::string> Lines;
  bool LastUnended = false;
};

LogLines LinesOf(std::string_view log) {
  std::string_view text = log.substr(0, log.find('\x1A'));
  return {plain::Lines(log, kLogLineWidth), !text.empty() && text.back() != '\r'};
}

bool IsAnswerLine(std::string_view line) { return line.size() >= 18 && line.substr(12, 6) == "ANSWER"; }

// A failed password search leaves the third line after its ANSWER line
// waiting; with a listed speed, the rule that counts a waiting call when the
// log ends counts it. True when some such line may be left so.
bool MayLeaveAWaitingSpeed(const std::vector<std::string>& lines) {
  for (std::size_t i = 3; i < lines.size(); ++i) {
    if (IsAnswerLine(lines[i - 3]) && plain::SpeedOf(lines[i]) != kSpeedCount) return true;
  }
  return false;
}

// A line that counts nothing in any place the loop reads it: no password,
// no listed speed, no protocol at column 15 and no direction.
bool CountsNothing(std::string_view line, const ProtocolTable& names) {
  return !plain::FirstAt(line, "PASS", 15) && plain::SpeedOf(line) == kSpeedCount &&
         plain::MatchProtocol(line, names) == 0 && !plain::HoldsSent(line) && !plain::HoldsReceived(line);
}

// True when going on from the record of a run over `head` must give one run
// over the whole log. The run whose log ends on one of three things counts it
// where one run over a longer log would not: a listed speed waiting after a
// failed password search, and a transfer line read outside a call (with no
// caller logged in at the end), and a password line as the log's last line.
// A last line still being written is read again once whole: it must count
// nothing, and move the day as the whole line does.
bool EndsWhereRunsAgree(std::string_view head, std::string_view log, bool logged_in, const ProtocolTable& names) {
  const LogLines read = LinesOf(head);
  if (read.Lines.empty()) return true;
  const std::string& last = read.Lines.back();
  if (plain::FirstAt(last, "PASS", 15)) return false;
  if (!logged_in && (plain::MatchProtocol(last, names) != 0 || MayLeaveAWaitingSpeed(read.Lines))) return false;
  if (!read.LastUnended) return true;
  const std::string whole = plain::Lines(log, kLogLineWidth)[read.Lines.size() - 1];
  return CountsNothing(last, names) && plain::IsDatedLine(last) == plain::IsDatedLine(whole) &&
         DayNumber(last) == DayNumber(whole);
}

// A pass that a run goes on with completes before the window is tested, and
// a login scan returns only at the log's end or with a caller logged in: a
// run that went on from a login scan or a password search and stopped at
// the window has one logged in.
void CheckWindowStop(const std::optional<ResumePlace>& place, const RunOutcome& run) {
  if (!place || run.End != ReadingEnd::kWindow) return;
  const ReadPhase phase = place->Point.Phase;
  if (phase == ReadPhase::kLoginScan || phase == ReadPhase::kPasswordSearch) QZ_FUZZ_CHECK(run.LoggedIn);
}

// A run over the head once more, going on from the record of the first,
// reads at most its last line again, when that is still being written: the
// run changes nothing, unless that line counts something.
void CheckNothingNew(std::string_view head, const RunOutcome& first, const ResumeRecord& genuine,
                     const ProtocolTable& names) {
  const LogLines read = LinesOf(head);
  if (read.LastUnended && !CountsNothing(read.Lines.back(), names)) return;
  RunOutcome again;
  QZ_FUZZ_CHECK(ReadRun(first.Table, genuine, again));
  QZ_FUZZ_CHECK(again.Table == first.Table);
  QZ_FUZZ_CHECK(again.End == first.End);
  QZ_FUZZ_CHECK(SavedEntry(again.Record) == SavedEntry(first.Record));
}

// The whole log read by a run going on from the first run's record, against
// one run over it: the same table and end, and the next run going on from the
// same place in the same state; unless the head ends on what the run whose
// log ends there counts, or the window stopped the later run.
void CheckGoingOn(std::string_view head, std::string_view log, const RunOutcome& first, const ResumeRecord& genuine,
                  const ProtocolTable& names) {
  const std::optional<ResumePlace> place = PlaceFrom(genuine, first.Table);
  RunOutcome later;
  if (!ReadRun(first.Table, genuine, later)) return;
  CheckWindowStop(place, later);
  if (later.End == ReadingEnd::kWindow || !EndsWhereRunsAgree(head, log, first.LoggedIn, names)) return;
  DayTable reset;
  ResetDayTable(reset);
  RunOutcome whole;
  QZ_FUZZ_CHECK(ReadRun(reset, std::nullopt, whole));
  QZ_FUZZ_CHECK(later.End == whole.End);
  QZ_FUZZ_CHECK(later.Table == whole.Table);
  QZ_FUZZ_CHECK(NextRunsPoint(log, later) == NextRunsPoint(log, whole));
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
  const std::size_t back = header[1] | static_cast<std::size_t>(header[2]) << 8;
  const std::string_view head = log.substr(0, log.size() - back % (log.size() + 1));
  fuzz::WriteScratchFile("QZ.LOG", head);
  const ProtocolTable names = fuzz::StandardProtocols();

  DayTable reset;
  ResetDayTable(reset);
  fuzz::RunOutcome first;
  if (!fuzz::ReadRun(reset, std::nullopt, first)) return 0;
  QZ_FUZZ_CHECK(SaveResumeRecord(fuzz::kRecordName, first.Record).Ok());
  std::optional<ResumeRecord> genuine;
  QZ_FUZZ_CHECK(LoadResumeRecord(fuzz::kRecordName, genuine).Ok());
  QZ_FUZZ_CHECK(genuine.has_value() && *genuine == first.Record);
  const std::uint32_t checksum = StatsChecksum(first.Table);
  std::optional<ResumePlace> own = fuzz::PlaceFrom(*genuine, first.Table);
  QZ_FUZZ_CHECK(own.has_value() == genuine->Saved.GoesOn);
  if (own) QZ_FUZZ_CHECK(fuzz::SamePoint(own->Point, first.Point));
  fuzz::CheckNothingNew(head, first, *genuine, names);
  fuzz::WriteScratchFile("QZ.LOG", log);
  fuzz::CheckGoingOn(head, log, first, *genuine, names);
  ResumeImage written{};
  EncodeResumeRecord(*genuine, written);

  const bool version1 = (header[0] & 4) != 0;
  std::string record(reinterpret_cast<const char*>(header.data()) + fuzz::kRecordStart,
                     version1 ? fuzz::kVersion1Size : kResumeRecordSize);
  if ((header[0] & 1) != 0 && !version1) {
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(record[i] ^ written[i]);
  }
  if ((header[0] & 2) != 0) {
    std::uint32_t crc = fuzz::PlainCrc32(std::string_view(record).substr(0, record.size() - 4));
    for (std::size_t i = 0; i < 4; ++i) record[record.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
  std::optional<ResumeRecord> decoded = DecodeResumeRecord(record);
  if (decoded && decoded->Version == 2) {
    ResumeImage again{};
    EncodeResumeRecord(*decoded, again);
    QZ_FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(again.data()), again.size()) == record);
  }
  fuzz::WriteScratchFile("QZLOGPOS.1", record);
  std::optional<ResumeRecord> loaded;
  QZ_FUZZ_CHECK(LoadResumeRecord(fuzz::kRecordName, loaded).Ok());
  QZ_FUZZ_CHECK(loaded == decoded);
  if (!loaded) return 0;

  std::optional<ResumePlace> place = fuzz::PlaceFrom(*loaded, first.Table);
  if (!place) return 0;
  QZ_FUZZ_CHECK(fuzz::FitsWhatItIsTiedTo(*loaded, *place, checksum, log));
  fuzz::RunOutcome later;
  if (fuzz::ReadRun(first.Table, loaded, later)) fuzz::CheckWindowStop(place, later);
  return 0;
}
