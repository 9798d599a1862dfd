// One field of a CSV file as RFC 4180 writes it, for the files a spreadsheet
// opens: code page 437 bytes shown as UTF-8, their control bytes as the
// symbols the PC screen draws for them (so no field ever holds a line end),
// and the field quoted, each quote doubled, when it holds a comma or a quote
// or begins or ends with a blank.
#pragma once

#include <string>
#include <string_view>

namespace qz {

std::string CsvField(std::string_view bytes);

}  // namespace qz
