// The whole log analysis on arbitrary bytes, through the run driver's own
// log steps (the updating run's, or with a start date the "/SD:" run's): a
// statistics file image (or, with a start date, a reset table), the start
// position in the log, then the read loop with its 22-day window. A stop
// with "Invalid line in LOG file: " is an expected outcome; anything else that
// escapes, and any crash, hang or undefined behaviour, is a finding. Then
// the fast scan is checked against the plain rules it stands for
// (tests/support/scan_agreement.h): the log read once more line by line from
// the same day state, and every line's rules of log/line_rules.h (event
// word, password, speed, hour, protocol, block opening and closing,
// directions, files) and its stamp's order against the start stamp.
//
// Input layout (missing bytes read as 0):
//   byte 0        bit 0: a start date is given ("/SD:"); bit 1: the date is
//                 bytes 1-5 as they are, else month 1 + byte 1 % 12 and day
//                 1 + byte 2 % 31
//   bytes 1-5     the start date
//   bytes 6-4613  the statistics file image
//   the rest      the log
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>

#include "config/config_list.h"
#include "fuzz_support.h"
#include "log/invalid_log_line.h"
#include "log/log_analysis.h"
#include "run/command_line.h"
#include "run/run_driver.h"
#include "run/run_state.h"
#include "run/stops.h"
#include "stats/day_number.h"
#include "stats/stats_file.h"
#include "support/scan_agreement.h"

namespace qz::fuzz {
namespace {

constexpr std::size_t kHeaderSize = 6;

// The start stamp of a run with "/SD:", or false when the date is refused.
bool StartDate(const std::uint8_t* header, StampText& stamp, bool& given) {
  if ((header[0] & 2) != 0) {
    stamp = std::string_view(reinterpret_cast<const char*>(header + 1), 5);
  } else {
    char date[6];
    std::snprintf(date, sizeof date, "%02d-%02d", 1 + header[1] % 12, 1 + header[2] % 31);
    stamp = std::string_view(date, 5);
  }
  try {
    CheckStartDate(stamp, given);
  } catch (const FatalError& error) {
    QZ_FUZZ_CHECK(error.Code() == FatalErrorCode::kInvalidDate);
    return false;
  }
  return true;
}

// The table as it would be saved loads back as the same table.
void CheckSavedImage(const DayTable& table) {
  StatsImage image{};
  EncodeDayTable(table, image);
  DayTable loaded;
  DecodeDayTable(image, loaded);
  StatsImage again{};
  EncodeDayTable(loaded, again);
  QZ_FUZZ_CHECK(image == again);
}

// The fast scan and the plain rules agree on this log; a disagreement is
// printed before the abort.
void CheckAgreement(std::string_view log, const DayState& start, const ProtocolTable& protocols,
                    std::string_view start_stamp) {
  auto days = std::make_unique<DayState>(start);
  auto reading = std::make_unique<LogPass>(*days);
  OpenTextForReading(reading->File, "F:\\QZ.LOG", kLogLineWidth);
  std::string found = plain::ReadingDisagreement(*reading, log);
  const ProtocolMatcher matcher(protocols);
  for (const std::string& line : plain::Lines(log, kLogLineWidth)) {
    if (found.empty()) found = plain::LineDisagreement(line, matcher, protocols);
    if (found.empty()) found = plain::StampOrderDisagreement(line, start_stamp);
  }
  if (!found.empty()) std::fprintf(stderr, "fast and plain scan part: %s\n", found.c_str());
  QZ_FUZZ_CHECK(found.empty());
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
  StatsImage image{};
  std::size_t log_start = fuzz::kHeaderSize + image.size();
  if (size > fuzz::kHeaderSize)
    std::memcpy(image.data(), data + fuzz::kHeaderSize, std::min(size, log_start) - fuzz::kHeaderSize);
  std::string_view log;
  if (size > log_start) log = std::string_view(reinterpret_cast<const char*>(data) + log_start, size - log_start);
  fuzz::WriteScratchFile("QZ.LOG", log);

  auto run = std::make_unique<RunState>();
  run->Host.Protocols = fuzz::StandardProtocols();
  run->StartStamp = kUnset;
  if ((header[0] & 1) != 0) {
    if (!fuzz::StartDate(header.data(), run->StartStamp, run->Settings.StartDateGiven)) return 0;
  } else {
    CheckStartDate(run->StartStamp, run->Settings.StartDateGiven);
  }
  ClearDayRecord(run->Days.CurrentDay, kBlankSlotMark);
  if (run->Settings.StartDateGiven) {
    ResetDayTable(run->Days.Table);
    StartFromDate(*run);
  } else {
    DecodeDayTable(image, run->Days.Table);
    StartFromKeptDay(*run);
  }
  run->Settings.LogFileName = "F:\\QZ.LOG";
  // No resume record is loaded here, so reading starts as on a first run;
  // the resume fuzz target takes the record's side.

  fuzz::CheckAgreement(log, run->Days, run->Host.Protocols, run->StartStamp.View());
  try {
    std::ostringstream progress;
    if (run->Settings.StartDateGiven) {
      ReadLogFromDate(*run, progress);
    } else {
      ReadLogForUpdate(*run, progress);
    }
  } catch (const InvalidLogLine&) {
    return 0;
  }
  fuzz::CheckSavedImage(run->Days.Table);
  return 0;
}
