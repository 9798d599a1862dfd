// A configuration list as ReadConfigList would give it for the standard test
// QZ.CNF, without a file.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "config/config_list.h"
#include "support/host_fixture.h"

namespace qz::testing {

// The standard keys with some values replaced; keys mapped to nothing are left out.
inline ConfigList ListWith(const std::map<std::string, std::optional<std::string>>& changes) {
  ConfigList list;
  for (auto [key, value] : StandardConfigEntries()) {
    auto change = changes.find(key);
    if (change != changes.end()) {
      if (!change->second) continue;
      value = *change->second;
    }
    list.Entries.push_back(
        ConfigEntry{BoundedText<2>(std::string_view(key)), BoundedText<70>(std::string_view(value))});
  }
  return list;
}

}  // namespace qz::testing
