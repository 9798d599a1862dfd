#include "config/node_files.h"

namespace qz {
namespace {

constexpr std::string_view kStatsFilePrefix = "QZLOGDTA.";
constexpr std::string_view kResumeFilePrefix = "QZLOGPOS.";
constexpr std::string_view kLockFilePrefix = "QZLOGLCK.";
constexpr std::string_view kHistoryFilePrefix = "QZLOGHIS.";

// No name or path is ever cut: the longest node id fits every name, and the
// longest data directory every path.
constexpr std::size_t kPrefixLength = 9;
static_assert(kStatsFilePrefix.size() == kPrefixLength && kResumeFilePrefix.size() == kPrefixLength &&
              kLockFilePrefix.size() == kPrefixLength && kHistoryFilePrefix.size() == kPrefixLength);
static_assert(kPrefixLength + decltype(HostConfiguration::NodeId)::kCapacity <= NodeFileName::kCapacity);
static_assert(DosPath::kCapacity + NodeFileName::kCapacity <= DosFileName::kCapacity);

NodeFileName NameOf(std::string_view prefix, const HostConfiguration& host) {
  NodeFileName name = prefix;
  name.Append(host.NodeId.View());
  return name;
}

DosFileName DataFilePath(std::string_view prefix, const HostConfiguration& host) {
  DosFileName path = host.DataDir.View();
  path.Append(NameOf(prefix, host).View());
  return path;
}

}  // namespace

DosFileName StatsFilePath(const HostConfiguration& host) { return DataFilePath(kStatsFilePrefix, host); }

DosFileName ResumeFilePath(const HostConfiguration& host) { return DataFilePath(kResumeFilePrefix, host); }

DosFileName HistoryFilePath(const HostConfiguration& host) { return DataFilePath(kHistoryFilePrefix, host); }

NodeFileName DataLockName(const HostConfiguration& host) { return NameOf(kLockFilePrefix, host); }

}  // namespace qz
