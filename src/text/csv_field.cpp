#include "text/csv_field.h"

#include "text/cp437.h"

namespace qz {

std::string CsvField(std::string_view bytes) {
  std::string text = Cp437ToUtf8(bytes, ControlBytes::kAsSymbols);
  bool quoted =
      text.find_first_of(",\"") != std::string::npos || (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return text;
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

}  // namespace qz
