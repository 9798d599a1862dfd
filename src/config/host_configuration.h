// The host's set-up: where QZ keeps its files (QZPATH and QZ.CNF), the node
// settings, the colour scheme and the protocol names. Read once per run.
#pragma once

#include <array>

#include "config/colour_scheme.h"
#include "config/protocol_table.h"
#include "text/bounded_text.h"

namespace qz {

using DosPath = BoundedText<67>;

// The host path settings that no part of this tool reads but that every
// QZ.CNF must still hold, in the order they are resolved.
inline constexpr std::array<std::string_view, 8> kOtherPathKeys = {"DP", "TP", "UP", "SP", "CP", "MP", "SM", "BB"};

struct HostConfiguration {
  DosPath HostDir;      // QZPATH in capitals, ending in "\"
  DosPath BulletinDir;  // "DD": where the bulletins go
  DosPath LogDir;       // "LO": where QZ.LOG is
  std::array<DosPath, kOtherPathKeys.size()> OtherPaths;
  DosPath DataDir;           // "LR": where the statistics file is
  BoundedText<2> NodeId;     // "LN": the statistics file's extension
  BoundedText<8> NodeLabel;  // "LD": shown after "Node: " on every bulletin
  ColourScheme Colours;
  ProtocolTable Protocols;
};

// Fills everything or stops the run with a ConfigError; a QZ.CNF that fails
// to read after its open throws ReadFailure (platform/system_status.h).
void ReadHostConfiguration(HostConfiguration& host);

// "\" appended to an empty text or one that does not end in "\".
DosPath AddTrailingBackslash(const DosPath& path);

}  // namespace qz
