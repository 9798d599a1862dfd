/*
 * Builds file names from a nine-character prefix and the node id. The paths and the lock name come
 * from the configuration through NameOf, while NodeFileBeside works from the name of a statistics
 * file and needs no configuration.
 */
#include "config/node_files.h"

#include <cassert>
#include <cctype>

namespace qz {
namespace {

constexpr std::string_view kLockFilePrefix = "QZLOGLCK.";

// No name or path is ever cut: the longest node id fits every name, and the
// longest data directory every path.
constexpr std::size_t kPrefixLength = 9;
static_assert(kStatsFilePrefix.size() == kPrefixLength && kResumeFilePrefix.size() == kPrefixLength &&
              kLockFilePrefix.size() == kPrefixLength && kHistoryFilePrefix.size() == kPrefixLength);
// 9 characters of prefix and 2 of node id make 11, within the 12 of a NodeFileName.
static_assert(kPrefixLength + decltype(HostConfiguration::NodeId)::kCapacity <= NodeFileName::kCapacity);
// A directory of 67 and a name of 12 make at most 79 characters.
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

std::optional<std::string> NodeFileBeside(std::string_view stats_name, std::string_view prefix) {
  assert(prefix.size() == kPrefixLength);
  // The loop reads nine characters of the name, so a shorter one must be turned away first.
  if (stats_name.size() < kPrefixLength) return std::nullopt;
  std::string name(stats_name);
  for (std::size_t i = 0; i < kPrefixLength; ++i) {
    // toupper, tolower and islower are undefined for a negative char, which a byte above 127 can
    // be.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (std::toupper(c) != kStatsFilePrefix[i]) return std::nullopt;
    const unsigned char put = static_cast<unsigned char>(prefix[i]);
    // Case is taken letter by letter: "QzLogDta.1" with the prefix "QZLOGPOS." gives "QzLogPos.1".
    // What follows the prefix is left alone.
    name[i] = static_cast<char>(std::islower(c) ? std::tolower(put) : put);
  }
  return name;
}

DosFileName StatsFilePath(const HostConfiguration& host) { return DataFilePath(kStatsFilePrefix, host); }

DosFileName ResumeFilePath(const HostConfiguration& host) { return DataFilePath(kResumeFilePrefix, host); }

DosFileName HistoryFilePath(const HostConfiguration& host) { return DataFilePath(kHistoryFilePrefix, host); }

// A bare name without the data directory, unlike the three paths above.
NodeFileName DataLockName(const HostConfiguration& host) { return NameOf(kLockFilePrefix, host); }

}  // namespace qz
