#include "report/stats_source.h"

#include <algorithm>
#include <cstring>

#include "config/config_error.h"
#include "platform/dos_file.h"
#include "platform/fatal_error.h"
#include "platform/regular_file.h"
#include "text/bounded_text.h"

namespace qz {
namespace {

std::string Describe(const FileHead& head) {
  switch (head.Status) {
    case FileHeadStatus::kMissing:
      return "no such file";
    case FileHeadStatus::kNotRegular:
      return "not a regular file";
    case FileHeadStatus::kUnreadable:
      return std::string("cannot be read: ") + std::strerror(head.Error);
    case FileHeadStatus::kRead:
      break;
  }
  return std::to_string(head.Bytes.size()) + " bytes, shorter than a statistics file (" +
         std::to_string(kStatsFileSize) + " bytes)";
}

}  // namespace

std::string StatsFileDosPath(const HostConfiguration& host) {
  BoundedText<79> path = host.DataDir.View();
  path.Append("QZLOGDTA.");
  path.Append(host.NodeId.View());
  return std::string(path.View());
}

StatsSource ReadStatsSource(const std::string& host_path) {
  FileHead head = ReadFileHead(host_path, kStatsFileSize);
  if (head.Status != FileHeadStatus::kRead || head.Bytes.size() < kStatsFileSize) {
    throw ReportError(host_path + ": " + Describe(head));
  }
  StatsSource source{host_path};
  std::transform(head.Bytes.begin(), head.Bytes.end(), source.Image.begin(),
                 [](char c) { return static_cast<unsigned char>(c); });
  return source;
}

StatsSource ReadHostStatsSource(HostConfiguration& host) {
  ReadHostConfiguration(host);
  std::string dos_path = StatsFileDosPath(host);
  std::optional<std::string> host_path = ResolveDosPath(dos_path, false);
  if (!host_path) throw ReportError(dos_path + ": no such file");
  return ReadStatsSource(*host_path);
}

std::optional<ProtocolTable> ReadHostProtocols() {
  HostConfiguration host;
  try {
    ReadHostConfiguration(host);
  } catch (const ConfigError&) {
    return std::nullopt;
  } catch (const FatalError&) {
    return std::nullopt;
  }
  return host.Protocols;
}

}  // namespace qz
