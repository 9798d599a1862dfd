/*
 * Takes DOS paths apart by their text alone; the results are views into the caller's string, which
 * must outlive them.
 */
#include "platform/dos_path.h"

#include "text/upper_case.h"

namespace qz {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<DosPathHead> SplitDosPathHead(std::string_view dos_path) {
  if (dos_path.find('\0') != std::string_view::npos) return std::nullopt;
  // A drive wins over a separator: "c:\a" gives Drive 'C', Rooted false and Rest "\a".
  if (dos_path.size() >= 2 && IsAsciiLetter(dos_path[0]) && dos_path[1] == ':') {
    return DosPathHead{UpperCaseChar(dos_path[0]), false, dos_path.substr(2)};
  }
  return DosPathHead{0, !dos_path.empty() && IsSeparator(dos_path[0]), dos_path};
}

std::vector<std::string_view> SplitDosComponents(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    // The extra step at the end closes the last component; "\a\\b" gives "a" and "b".
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) components.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

}  // namespace qz
