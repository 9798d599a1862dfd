#include "config/config_list.h"

#include "config/config_error.h"
#include "text/columns.h"

namespace qz {

void OpenTextForReading(std::optional<TextFile>& file, std::string_view name, std::size_t width) {
  BoundedText<79> used = name;
  std::optional<InputFile> input = InputFile::Open(used.View(), InputFile::Mode::kRead);
  if (!input) throw ConfigError(ConfigErrorCode::kCannotOpen, used.View());
  file.emplace(std::move(*input), width);
}

void ReadConfigList(ConfigList& list, std::string_view file_name) {
  std::optional<TextFile> file;
  OpenTextForReading(file, file_name, kConfigLineWidth);
  list.Entries.clear();
  while (!file->AtEnd()) {
    std::string_view line = file->ReadLine();
    list.Entries.push_back(ConfigEntry{line.substr(0, 2), TextFrom(line, 4)});
  }
}

std::string_view FindConfigValue(std::string_view key, const ConfigList& list) {
  for (auto entry = list.Entries.rbegin(); entry != list.Entries.rend(); ++entry) {
    if (entry->Key == key) return entry->Value.View();
  }
  throw ConfigError(ConfigErrorCode::kKeyNotFound, key);
}

}  // namespace qz
