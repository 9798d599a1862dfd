// Where the reports get a statistics file from: a host path given by the
// sysop, or the file qzlogans itself keeps, found through QZPATH and QZ.CNF.
// Reading never writes, never needs write permission and never waits (see
// platform/regular_file.h).
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

#include "config/host_configuration.h"
#include "config/protocol_table.h"
#include "log/resume_record.h"
#include "platform/regular_file.h"
#include "stats/stats_file.h"

namespace qz {

// A statistics file that cannot be reported on; the message is one line
// that names the file.
class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StatsSource {
  std::string Name;  // the host path read, or the DOS path that could not be found
  StatsImage Image{};
  std::time_t Modified = 0;  // when the file was last written, in seconds since 1970
};

// Why a file head was not read, as the reports' lines say it ("no such
// file", "not a regular file", ...); "" for one that was.
std::string HeadFault(const FileHead& head);

// The first 4608 bytes of the file at a host path. A missing file, one that
// is no regular file, one that cannot be read or one shorter than 4608
// bytes throws ReportError.
StatsSource ReadStatsSource(const std::string& host_path);

// The statistics file of the host: ReadHostConfiguration (its ConfigError
// passes through), then the file reached as qzlogans reaches it, where a
// symbolic link is followed only when the user or root made it, and opened
// once with the checks qzlogans makes (platform/regular_file.h,
// ReadKeptFileHead), so that a root qzstats never reads a file another
// account swapped in; otherwise read as ReadStatsSource reads one.
StatsSource ReadHostStatsSource(HostConfiguration& host);

// The resume record beside a statistics file, as far as it could be read.
enum class RecordLook : std::uint8_t {
  kMissing,  // no file of its name
  kUnread,   // something stands there that cannot be read as a file
  kRead,     // read; Record empty when it is no sound record
};

struct RecordSource {
  RecordLook Look = RecordLook::kMissing;
  std::string Name;  // as a message names it
  std::optional<ResumeRecord> Record;
};

// The host's own record, reached and read as ReadHostStatsSource reads the
// statistics file, by the same link rule.
RecordSource ReadHostRecordSource(const HostConfiguration& host);

// For a statistics file named QZLOGDTA.<node> (its prefix in either case),
// the record QZLOGPOS.<node> in its directory, its name written in the case
// the file's is, read as ReadStatsSource reads the file; for any other name,
// kMissing.
RecordSource ReadRecordSourceBeside(const std::string& host_path);

// The host's protocol table when QZPATH is set and QZ.CNF reads without a
// fault; nothing otherwise.
std::optional<ProtocolTable> ReadHostProtocols();

}  // namespace qz
