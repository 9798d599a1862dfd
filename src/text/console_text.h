// Text from the host's files (a log line, a path or a value from QZ.CNF) as
// a console line shows it. Control bytes (0 to 31 and 127) become "?", so
// that no file can clear the sysop's screen, retitle the terminal or break a
// batch log into false lines; bytes 128 to 255 stay, as code page 437 text.
// Used for stop and warning lines only, never per log line.
#pragma once

#include <string>
#include <string_view>

namespace qz {

// A copy of `text` with each control byte replaced by "?".
std::string ConsoleText(std::string_view text);

}  // namespace qz
