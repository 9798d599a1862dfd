/*
 * Reads a statistics file, and the resume record that goes with it, either from a host path or
 * through the host's configuration. Both ways read a bounded head of the file and pass it to
 * SourceOf or RecordOf, so they differ only in how the file is reached. An unreadable statistics
 * file ends in a ReportError, while a record that cannot be read is only noted in its Look.
 * ReadHostRecordSource takes its path from a configuration that must have been read before, as
 * ReadHostStatsSource does.
 */
#include "report/stats_source.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "config/config_error.h"
#include "config/node_files.h"
#include "platform/dos_file.h"
#include "platform/regular_file.h"

namespace qz {
namespace {

// A head that was read comes here only when it is too short, so its size is the fault to tell.
std::string Describe(const FileHead& head) {
  if (head.Status != FileHeadStatus::kRead) return HeadFault(head);
  return std::to_string(head.Bytes.size()) + " bytes, shorter than a statistics file (" +
         std::to_string(kStatsFileSize) + " bytes)";
}

// The statistics image from a file head read for `name`.
StatsSource SourceOf(const std::string& name, const FileHead& head) {
  if (head.Status != FileHeadStatus::kRead || head.Bytes.size() < kStatsFileSize) {
    throw ReportError(name + ": " + Describe(head));
  }
  StatsSource source{name};
  source.Modified = head.Modified;
  // The copy is bounded by the head's length alone. The callers read at most kStatsFileSize bytes
  // and shorter heads were refused above, so exactly that many are copied; a larger read limit
  // would need a bound here.
  std::transform(head.Bytes.begin(), head.Bytes.end(), source.Image.begin(),
                 [](char c) { return static_cast<unsigned char>(c); });
  return source;
}

// Long enough that a file of either record version reads whole and one
// any longer fails to decode.
constexpr std::size_t kRecordReadLimit = 295;

RecordSource RecordOf(const std::string& name, const FileHead& head) {
  RecordSource source;
  source.Name = name;
  // Look still has its default, kMissing, here.
  if (head.Status == FileHeadStatus::kMissing) return source;
  if (head.Status != FileHeadStatus::kRead) {
    source.Look = RecordLook::kUnread;
    return source;
  }
  source.Look = RecordLook::kRead;
  // Look stays kRead even when decoding gives nothing, which lets a caller tell a damaged record
  // from an absent one.
  source.Record = DecodeResumeRecord(head.Bytes);
  return source;
}

}  // namespace

std::string HeadFault(const FileHead& head) {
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
  return "";
}

StatsSource ReadStatsSource(const std::string& host_path) {
  return SourceOf(host_path, ReadFileHead(host_path, kStatsFileSize));
}

StatsSource ReadHostStatsSource(HostConfiguration& host) {
  ReadHostConfiguration(host);
  std::string dos_path(StatsFilePath(host).View());
  std::optional<std::string> host_path = ResolveDosPath(dos_path);
  if (!host_path) throw ReportError(dos_path + ": no such file");
  // The host path only names the file; it is read as qzlogans reaches it.
  return SourceOf(*host_path, ReadKeptFileHead(dos_path, kStatsFileSize));
}

RecordSource ReadHostRecordSource(const HostConfiguration& host) {
  const DosFileName dos_path = ResumeFilePath(host);
  return RecordOf(std::string(dos_path.View()), ReadKeptFileHead(dos_path.View(), kRecordReadLimit));
}

RecordSource ReadRecordSourceBeside(const std::string& host_path) {
  std::filesystem::path path(host_path);
  // Only the last part of the path is matched and replaced, so the directory stays:
  // /bbs/QZLOGDTA.2 leads to /bbs/QZLOGPOS.2.
  std::optional<std::string> name = NodeFileBeside(path.filename().string(), kResumeFilePrefix);
  if (!name) return RecordSource{};
  const std::string record_path = path.replace_filename(*name).string();
  return RecordOf(record_path, ReadFileHead(record_path, kRecordReadLimit));
}

// Both failures become an empty result because the table is optional to its user: without it,
// FindReadingPosition still names the block's state and only leaves out its opening moment.
std::optional<ProtocolTable> ReadHostProtocols() {
  HostConfiguration host;
  try {
    ReadHostConfiguration(host);
  } catch (const ConfigError&) {
    return std::nullopt;
  } catch (const ReadFailure&) {
    return std::nullopt;
  }
  return host.Protocols;
}

}  // namespace qz
