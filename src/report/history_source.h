// Where qzstats gets a history from: a host path given by the sysop, the
// history qzlogans keeps beside the statistics file ("QZLOGHIS." and the
// node id in the data directory, found through QZPATH and QZ.CNF and reached
// as qzlogans reaches it, see report/stats_source.h), or, for a statistics
// file named by its host path, the one beside it. The file is read whole,
// and only as the tool writes it (stats/history.h). Reading never writes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/host_configuration.h"
#include "stats/history.h"

namespace qz {

enum class HistoryStatus {
  kRead,     // Days holds the history's days
  kMissing,  // no history there (yet): a run makes one
  kFailed,   // there, but not to be read as a history; Fault says why
};

struct HistorySource {
  HistoryStatus Status = HistoryStatus::kFailed;
  std::string Name;   // the host path read, or the DOS path that could not be found
  std::string Fault;  // "no such file", "not a regular file", ...
  std::vector<HistoryDay> Days;
};

// The history at a host path.
HistorySource ReadHistorySource(const std::string& host_path);

// The host's history: ReadHostConfiguration (its ConfigError passes
// through), then the file reached by the link rule, opened once.
HistorySource ReadHostHistorySource(HostConfiguration& host);

// The history beside a statistics file named by its host path: the same
// name with "QZLOGHIS." for "QZLOGDTA." (the prefix's case followed letter
// by letter), or nothing when the file's name does not begin with that.
std::optional<std::string> HistoryBesideStatsFile(const std::string& stats_path);

// The history beside the statistics file qzstats reports on: without a
// name the host's, with one the history beside it (nothing for a file named
// otherwise).
HistorySource HistoryOfStatsFile(const std::optional<std::string>& stats_file);

// The days of a history that was read; none for any other.
std::span<const HistoryDay> DaysIfRead(const HistorySource& source);

// The days of a history that was read; ReportError naming the history
// ("name: fault") for any other.
const std::vector<HistoryDay>& SourceDays(const HistorySource& source);

}  // namespace qz
