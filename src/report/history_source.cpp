/*
 * Finds a history file, reads it whole and reports the outcome as a status with either the days or
 * a fault. The ways in differ only in how they settle the path; SourceOf then judges what was
 * read. Callers choose how to meet a history that was not read: DaysIfRead treats it as empty,
 * SourceDays throws.
 */
#include "report/history_source.h"

#include <cstring>
#include <string_view>

#include "config/node_files.h"
#include "platform/dos_file.h"
#include "platform/regular_file.h"
#include "report/stats_source.h"

namespace qz {
namespace {

std::string Describe(const FileHead& head) {
  if (head.Status != FileHeadStatus::kRead) return HeadFault(head);
  return "not a history as qzlogans writes it";
}

HistorySource SourceOf(const std::string& name, const FileHead& head) {
  HistorySource source{HistoryStatus::kFailed, name, {}, {}};
  std::optional<std::vector<HistoryDay>> days;
  // Bytes are parsed only after a complete read, so an empty result here means either a failed
  // read or contents that are no history; Describe tells the two apart by the head's status.
  if (head.Status == FileHeadStatus::kRead) days = ParseHistory(head.Bytes);
  if (days) {
    source.Status = HistoryStatus::kRead;
    source.Days = std::move(*days);
    return source;
  }
  // Other faults, unparsable contents included, keep the kFailed set at the start.
  if (head.Status == FileHeadStatus::kMissing) source.Status = HistoryStatus::kMissing;
  source.Fault = Describe(head);
  return source;
}

}  // namespace

HistorySource ReadHistorySource(const std::string& host_path) {
  return SourceOf(host_path, ReadFileHead(host_path, kWholeFile));
}

HistorySource ReadHostHistorySource(HostConfiguration& host) {
  // Has to come first: the history's path is derived from the configuration this fills in.
  ReadHostConfiguration(host);
  const std::string dos_path(HistoryFilePath(host).View());
  std::optional<std::string> host_path = ResolveDosPath(dos_path);
  if (!host_path) return {HistoryStatus::kMissing, dos_path, "no such file", {}};
  // The host path only names the file; it is read as qzlogans reaches it.
  return SourceOf(*host_path, ReadKeptFileHead(dos_path, kWholeFile));
}

std::optional<std::string> HistoryBesideStatsFile(const std::string& stats_path) {
  const std::size_t start = stats_path.find_last_of("/\\") + 1;  // 0 without a directory
  std::optional<std::string> name = NodeFileBeside(std::string_view(stats_path).substr(start), kHistoryFilePrefix);
  if (!name) return std::nullopt;
  return stats_path.substr(0, start) + *name;
}

HistorySource HistoryOfStatsFile(const std::optional<std::string>& stats_file) {
  if (!stats_file) {
    HostConfiguration host;
    return ReadHostHistorySource(host);
  }
  std::optional<std::string> beside = HistoryBesideStatsFile(*stats_file);
  if (!beside) return {HistoryStatus::kMissing, {}, {}, {}};
  return ReadHistorySource(*beside);
}

// The span points into the source's own days, so the source must outlive it.
std::span<const HistoryDay> DaysIfRead(const HistorySource& source) {
  if (source.Status != HistoryStatus::kRead) return {};
  return source.Days;
}

// Returns a reference into the source, which must stay alive while the days are used.
const std::vector<HistoryDay>& SourceDays(const HistorySource& source) {
  if (source.Status != HistoryStatus::kRead) throw ReportError(source.Name + ": " + source.Fault);
  return source.Days;
}

}  // namespace qz
