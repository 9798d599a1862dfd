// The lines of QZ.CNF as the configuration reads them: characters 1 and 2
// are the key, character 3 is skipped, the value runs from character 4, cut to
// 70. Keys compare byte for byte; the last line of a key counts.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/text_file.h"
#include "text/bounded_text.h"

namespace qz {

inline constexpr std::size_t kConfigLineWidth = 255;

struct ConfigEntry {
  BoundedText<2> Key;
  BoundedText<70> Value;
};

// The lines of the file, one entry per key holding the value of the key's
// last line, so a file of any length takes room only for its distinct keys.
// A lookup takes the last entry of its key.
struct ConfigList {
  std::vector<ConfigEntry> Entries;
};

// Opens a text file by its name, cut to 79; a file that cannot be opened
// stops the run with code 21 and that name.
void OpenTextForReading(std::optional<TextFile>& file, std::string_view name, std::size_t width);

void ReadConfigList(ConfigList& list, std::string_view file_name);

// The value of the last line with the key; a missing key stops the run with
// code 22 and the key.
std::string_view FindConfigValue(std::string_view key, const ConfigList& list);

}  // namespace qz
