// Code page 437, the character set of every text the host keeps, as Unicode:
// how stamps and protocol names are shown on a UTF-8 terminal and in JSON.
// Bytes 32 to 126 stand for themselves, 127 is the PC's house sign and 128
// to 255 its accented letters, box pieces and symbols. Bytes 0 to 31 are
// kept as control characters for a reader that escapes them (JSON), or shown
// as the symbols the PC screen draws for them, byte 0 as a blank, for output
// that a terminal shows as it is.
#pragma once

#include <string>
#include <string_view>

namespace qz {

enum class ControlBytes { kAsControls, kAsSymbols };

// The Unicode code point of one byte.
char32_t Cp437CodePoint(unsigned char byte, ControlBytes controls);

// The bytes as UTF-8, one character each.
std::string Cp437ToUtf8(std::string_view bytes, ControlBytes controls);

}  // namespace qz
