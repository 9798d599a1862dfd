// The names under which the reports show the 28 protocols, index i at i - 1:
// the names of the protocol table, where there is one, made unique so that
// each can key a JSON object or head a CSV column. Without a table, or where
// its name is empty, an external protocol goes by its QZ.CNF key ("E0" to
// "EI"); a name that an earlier protocol already took, the built-in ones
// first, gets "*" added until it is unique. Labels are code page 437 bytes.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "config/protocol_table.h"

namespace qz {

using ProtocolLabels = std::array<std::string, kProtocolCount>;

ProtocolLabels MakeProtocolLabels(const std::optional<ProtocolTable>& table);

}  // namespace qz
