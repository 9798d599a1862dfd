// Where the reports get a statistics file from: a host path given by the
// sysop, or the file qzlogans itself keeps, found through QZPATH and QZ.CNF.
// Reading never writes, never needs write permission and never waits (see
// platform/regular_file.h).
#pragma once

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

#include "config/host_configuration.h"
#include "config/protocol_table.h"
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

// The host's protocol table when QZPATH is set and QZ.CNF reads without a
// fault; nothing otherwise.
std::optional<ProtocolTable> ReadHostProtocols();

}  // namespace qz
