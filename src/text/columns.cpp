/*
 * Maps 1-based columns onto the 0-based offsets of string_view, with column 0 standing for no
 * position.
 */
#include "text/columns.h"

namespace qz {

std::string_view CopyText(std::string_view text, std::size_t column, std::size_t count) {
  if (column == 0 || column > text.size()) return {};
  // substr cuts the count at the text's end, so npos takes the whole rest.
  return text.substr(column - 1, count);
}

std::string_view TextFrom(std::string_view text, std::size_t column) {
  return CopyText(text, column, std::string_view::npos);
}

std::size_t FirstPosition(std::string_view text, std::string_view sought) {
  std::size_t found = text.find(sought);
  return found == std::string_view::npos ? 0 : found + 1;
}

bool TextAt(std::string_view text, std::string_view sought, std::size_t column) {
  return column != 0 && column - 1 <= text.size() && text.substr(column - 1).starts_with(sought);
}

bool FirstAt(std::string_view text, std::string_view sought, std::size_t column) {
  // Without the test for 0, column - 1 would wrap to npos, and a text that is not found would
  // count as a match.
  return column != 0 && text.find(sought) == column - 1;
}

}  // namespace qz
