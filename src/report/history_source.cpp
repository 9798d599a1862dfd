#include "report/history_source.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/regular_file.h"
#include "report/stats_source.h"

namespace qz {
namespace {

constexpr std::string_view kStatsPrefix = "QZLOGDTA.";
constexpr std::string_view kHistoryPrefix = "QZLOGHIS.";

// The DOS path of the host's history, as the run names it.
std::string HostHistoryPath(const HostConfiguration& host) {
  return std::string(host.DataDir.View()) + std::string(kHistoryPrefix) + std::string(host.NodeId.View());
}

// A whole file through a head reader: heads of growing limits until one
// comes back short of its limit.
FileHead ReadWhole(const std::function<FileHead(std::size_t)>& read_head) {
  std::size_t limit = std::size_t{1} << 20;
  FileHead head = read_head(limit);
  while (head.Status == FileHeadStatus::kRead && head.Bytes.size() == limit) head = read_head(limit *= 4);
  return head;
}

std::string Describe(const FileHead& head) {
  switch (head.Status) {
    case FileHeadStatus::kMissing:
      return "no such file";
    case FileHeadStatus::kNotRegular:
      return "not a regular file";
    case FileHeadStatus::kUnreadable:
      return std::string("cannot be read: ") + std::strerror(head.Error);
    case FileHeadStatus::kNotReached:
      return "not reached: a symbolic link on the way is another user's or leads nowhere";
    case FileHeadStatus::kRead:
      break;
  }
  return "not a history as qzlogans writes it";
}

HistorySource SourceOf(const std::string& name, const FileHead& head) {
  HistorySource source{HistoryStatus::kFailed, name, {}, {}};
  std::optional<std::vector<HistoryDay>> days;
  if (head.Status == FileHeadStatus::kRead) days = ParseHistory(head.Bytes);
  if (days) {
    source.Status = HistoryStatus::kRead;
    source.Days = std::move(*days);
    return source;
  }
  if (head.Status == FileHeadStatus::kMissing) source.Status = HistoryStatus::kMissing;
  source.Fault = Describe(head);
  return source;
}

}  // namespace

HistorySource ReadHistorySource(const std::string& host_path) {
  return SourceOf(host_path, ReadWhole([&](std::size_t limit) { return ReadFileHead(host_path, limit); }));
}

HistorySource ReadHostHistorySource(HostConfiguration& host) {
  ReadHostConfiguration(host);
  const DosFileName dos_name(HostHistoryPath(host));
  const std::string dos_path(dos_name.View());
  std::optional<std::string> host_path = ResolveDosPath(dos_path);
  if (!host_path) return {HistoryStatus::kMissing, dos_path, "no such file", {}};
  // The host path only names the file; it is read as qzlogans reaches it.
  return SourceOf(*host_path, ReadWhole([&](std::size_t limit) { return ReadKeptFileHead(dos_path, limit); }));
}

std::optional<std::string> HistoryBesideStatsFile(const std::string& stats_path) {
  const std::size_t start = stats_path.find_last_of("/\\") + 1;  // 0 without a directory
  if (stats_path.size() - start < kStatsPrefix.size()) return std::nullopt;
  std::string path = stats_path;
  for (std::size_t i = 0; i < kStatsPrefix.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[start + i]);
    if (std::toupper(c) != kStatsPrefix[i]) return std::nullopt;
    const unsigned char replacement = static_cast<unsigned char>(kHistoryPrefix[i]);
    path[start + i] = static_cast<char>(std::islower(c) ? std::tolower(replacement) : replacement);
  }
  return path;
}

const std::vector<HistoryDay>& SourceDays(const HistorySource& source) {
  if (source.Status != HistoryStatus::kRead) throw ReportError(source.Name + ": " + source.Fault);
  return source.Days;
}

}  // namespace qz
