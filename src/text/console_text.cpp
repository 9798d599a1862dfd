/*
 * Masks control bytes in a copy.
 */
#include "text/console_text.h"

namespace qz {

std::string ConsoleText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // Where char is signed, bytes from 128 up would otherwise compare below 32.
    auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) c = '?';
  }
  return shown;
}

}  // namespace qz
