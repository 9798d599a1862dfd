// The 28 file-transfer protocols the log analysis counts, by index 1 to 28:
// 18 external protocols named in QZ.CNF, then the host's 10 built-in ones.
// The index is also the index of the protocol's counters in a day record
// (the log analysis checks at compile time that a record has one for each).
#pragma once

#include <array>

#include "config/config_list.h"
#include "text/bounded_text.h"

namespace qz {

// The count follows from the two lists: the table holds the external
// protocols first, then the built-in ones.
inline constexpr auto kProtocolKeys = std::to_array<std::string_view>(
    {"E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "EA", "EB", "EC", "EE", "EF", "EG", "EH", "EI"});

inline constexpr auto kFixedProtocolNames = std::to_array<std::string_view>(
    {"XMODEM", "WXMODM", "YMODEM", "YMDM-G", "BYMODM", "TELINK", "1kTLNK", "MEGLNK", "SEALNK", "MODEM7"});

inline constexpr std::size_t kProtocolCount = kProtocolKeys.size() + kFixedProtocolNames.size();
using ProtocolName = BoundedText<12>;
using ProtocolTable = std::array<ProtocolName, kProtocolCount>;  // index i at i - 1

// External names: the key's value in capitals from its 12th character, cut to 12.
void BuildProtocolTable(ProtocolTable& table, const ConfigList& list);

}  // namespace qz
