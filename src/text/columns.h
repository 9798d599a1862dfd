// Position tests on texts, in the 1-based columns that log and page lines use.
// Small and called for every log line, so they live here to be inlined.
#pragma once

#include <cstddef>
#include <cstring>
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
// The texts sought are short and a miss usually shows at the first character,
// so they are compared one by one in place of a call.
inline bool TextAt(std::string_view text, std::string_view sought, std::size_t column) {
  if (column == 0 || column - 1 + sought.size() > text.size()) return false;
  const char* at = text.data() + column - 1;
  for (std::size_t i = 0; i < sought.size(); ++i) {
    if (at[i] != sought[i]) return false;
  }
  return true;
}

// True when the first occurrence of `sought` in the text starts at `column`:
// it stands there, and no occurrence starts in the part before the column.
inline bool FirstAt(std::string_view text, std::string_view sought, std::size_t column) {
  if (sought.empty() || !TextAt(text, sought, column)) return false;
  // The text reaches past `column` by the length sought, so every earlier
  // starting place has room for a whole occurrence.
  for (std::size_t at = 0; at + 1 < column; ++at) {
    if (text[at] == sought[0] && std::memcmp(text.data() + at, sought.data(), sought.size()) == 0) return false;
  }
  return true;
}

}  // namespace qz
