// Position tests on texts, in the 1-based columns that log and page lines use.
// Small and called for every log line, so they live here to be inlined.
#pragma once

#include <cstddef>
#include <string_view>

namespace qz {

// The text of up to `count` characters from `column` on; empty past the end.
inline std::string_view CopyText(std::string_view text, std::size_t column, std::size_t count) {
  if (column == 0 || column > text.size()) return {};
  return text.substr(column - 1, count);
}

// The text from `column` to the end; empty past the end.
inline std::string_view TextFrom(std::string_view text, std::size_t column) {
  return CopyText(text, column, std::string_view::npos);
}

// The column of the first occurrence of `sought`, or 0 when it does not occur.
inline std::size_t FirstPosition(std::string_view text, std::string_view sought) {
  std::size_t found = text.find(sought);
  return found == std::string_view::npos ? 0 : found + 1;
}

// True when the characters from `column` equal `sought`, whatever comes before.
inline bool TextAt(std::string_view text, std::string_view sought, std::size_t column) {
  if (column == 0 || column - 1 + sought.size() > text.size()) return false;
  if (!sought.empty() && text[column - 1] != sought[0]) return false;  // the usual miss, cheaply
  return text.compare(column - 1, sought.size(), sought) == 0;
}

// True when the first occurrence of `sought` in the text starts at `column`:
// it stands there, and no occurrence starts in the part before the column.
inline bool FirstAt(std::string_view text, std::string_view sought, std::size_t column) {
  if (sought.empty() || !TextAt(text, sought, column)) return false;
  return text.substr(0, column + sought.size() - 2).find(sought) == std::string_view::npos;
}

}  // namespace qz
