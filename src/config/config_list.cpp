/*
 * Reads a configuration file into a list of entries and looks values up in it. A map from key to
 * place in the list, kept only while reading, lets a repeated key overwrite its entry instead of
 * adding one. A file that cannot be opened and a key that is not found both end in a ConfigError.
 */
#include "config/config_list.h"

#include <cstdint>
#include <unordered_map>

#include "config/config_error.h"
#include "platform/dos_file.h"
#include "text/columns.h"

namespace qz {
namespace {

// A key of up to two bytes as one number, its length included.
std::uint32_t KeyCode(std::string_view key) {
  // The length goes above the two key bytes, so that a one-byte key differs from the same byte
  // followed by a 0 byte.
  std::uint32_t code = static_cast<std::uint32_t>(key.size()) << 16;
  for (std::size_t i = 0; i < key.size(); ++i) code |= std::uint32_t{static_cast<unsigned char>(key[i])} << (8 * i);
  return code;
}

}  // namespace

void OpenTextForReading(std::optional<TextFile>& file, std::string_view name, std::size_t width) {
  DosFileName used = name;
  std::optional<InputFile> input = InputFile::Open(used.View());
  // The error carries the name as cut, the one the open was tried with.
  if (!input) throw ConfigError(ConfigErrorCode::kCannotOpen, used.View());
  file.emplace(std::move(*input), width);
}

void ReadConfigList(ConfigList& list, std::string_view file_name) {
  std::optional<TextFile> file;
  OpenTextForReading(file, file_name, kConfigLineWidth);
  list.Entries.clear();
  std::unordered_map<std::uint32_t, std::size_t> entry_of_key;
  while (!file->AtEnd()) {
    std::string_view line = file->ReadLine();
    // A line of one character or none still makes an entry, under a key of that length.
    ConfigEntry entry{line.substr(0, 2), TextFrom(line, 4)};
    // The place offered is the one push_back would fill next; for a known key, emplace changes
    // nothing and gives the earlier place.
    auto [found, added] = entry_of_key.emplace(KeyCode(entry.Key.View()), list.Entries.size());
    if (added) {
      list.Entries.push_back(entry);
    } else {
      list.Entries[found->second].Value = entry.Value;
    }
  }
}

std::string_view FindConfigValue(std::string_view key, const ConfigList& list) {
  for (auto entry = list.Entries.rbegin(); entry != list.Entries.rend(); ++entry) {
    // The view does not own its text, so the list must outlive it.
    if (entry->Key == key) return entry->Value.View();
  }
  throw ConfigError(ConfigErrorCode::kKeyNotFound, key);
}

}  // namespace qz
