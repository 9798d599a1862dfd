/*
 * Fills the host configuration in steps that build on each other. QZPATH gives the host directory,
 * that directory gives the place of QZ.CNF, and the list read from it gives all the rest. The list
 * is local and is dropped at the end. Any ConfigError on the way leaves the configuration partly
 * filled.
 */
#include "config/host_configuration.h"

#include "config/config_error.h"
#include "platform/dos_file.h"
#include "platform/environment.h"
#include "text/upper_case.h"

namespace qz {
namespace {

std::string ReadEnvironmentVariable(std::string_view name) {
  std::string value = ReadEnvironment(name);
  // A variable that is set but empty stops the run just as an unset one does.
  if (value.empty()) throw ConfigError(ConfigErrorCode::kVariableNotSet, name);
  return value;
}

// The value of the key in capitals with a final "\"; an empty value gives the default.
void GetPathSetting(std::string_view key, DosPath& setting, const DosPath& fallback, const ConfigList& list) {
  setting = FindConfigValue(key, list);
  if (setting.Empty()) setting = fallback;
  setting = AddTrailingBackslash(UpperCaseText(setting));
}

}  // namespace

DosPath AddTrailingBackslash(const DosPath& path) {
  DosPath result = path;
  // Positions count from 1, so At(Length()) is the last character; testing for empty first avoids
  // asking for position 0.
  if (result.Empty() || result.At(result.Length()) != '\\') result.Append("\\");
  return result;
}

void ReadHostConfiguration(HostConfiguration& host) {
  host.HostDir = ReadEnvironmentVariable("QZPATH");
  // Must come before the lines below: the file name is appended straight to this directory, and it
  // is the default of every other path.
  host.HostDir = AddTrailingBackslash(UpperCaseText(host.HostDir));

  ConfigList list;
  DosFileName file_name = host.HostDir.View();
  file_name.Append("QZ.CNF");
  ReadConfigList(list, file_name.View());

  // The order of these reads decides which key is reported when several are missing.
  GetPathSetting("DD", host.BulletinDir, host.HostDir, list);
  GetPathSetting("LO", host.LogDir, host.HostDir, list);
  for (std::size_t i = 0; i < kOtherPathKeys.size(); ++i) {
    GetPathSetting(kOtherPathKeys[i], host.OtherPaths[i], host.HostDir, list);
  }
  GetPathSetting("LR", host.DataDir, host.HostDir, list);
  host.NodeId = FindConfigValue("LN", list);
  host.NodeLabel = FindConfigValue("LD", list);
  BuildColourScheme(host.Colours, list);
  BuildProtocolTable(host.Protocols, list);
}

}  // namespace qz
