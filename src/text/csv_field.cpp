/*
 * Converts the bytes to UTF-8 first, then decides on that text whether the field needs an
 * apostrophe or quotes.
 */
#include "text/csv_field.h"

#include "text/cp437.h"

namespace qz {
namespace {

bool TakenForFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos;
}

std::string Quoted(std::string_view text) {
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

}  // namespace

std::string CsvField(std::string_view bytes) {
  std::string text = Cp437ToUtf8(bytes, ControlBytes::kAsSymbols);
  // Tested first, as this case is quoted whatever else it holds: -5" becomes "'-5""".
  if (TakenForFormula(text)) return Quoted("'" + text);
  bool quoted =
      text.find_first_of(",\"") != std::string::npos || (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  return quoted ? Quoted(text) : text;
}

}  // namespace qz
