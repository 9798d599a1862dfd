// One text field of a CSV file as RFC 4180 writes it, for the files a
// spreadsheet opens: code page 437 bytes shown as UTF-8, their control bytes
// as the symbols the PC screen draws for them (so no field ever holds a line
// end), and the field in double quotes, each quote doubled, when it holds a
// comma or a quote or begins or ends with a blank. A spreadsheet takes a
// field that begins with "=", "+", "-" or "@" for a formula, and a stamp or a
// protocol name from a damaged or planted file can begin so; such a field
// gets an apostrophe in front, which spreadsheets show as text and do not
// compute, and is quoted. Fields of numbers are written as numbers, a minus
// sign and all, and never pass through here.
#pragma once

#include <string>
#include <string_view>

namespace qz {

std::string CsvField(std::string_view bytes);

}  // namespace qz
