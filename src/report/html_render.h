// Drawn bulletin pages as HTML, for the page qzstats publishes: what a caller
// sees of the bulletin file, with the colour pairs as CSS classes and code
// page 437 as Unicode.
//
// A drawn line is finished as for the bulletin files (trailing blanks
// removed, then one blank) and its colour markers split it into runs: text in
// pair 5, in force at the start of every line, stands bare in the page's
// block of class "c5"; text in pairs 1 to 4 goes in a span of class "c1" to
// "c4". The characters are escaped ("&", "<", ">" and the double quote) and
// control bytes shown as the PC screen draws them. The page ends with the
// line that holds the end-of-page mark, shown without the mark, as the
// bulletin file does.
#pragma once

#include <string>
#include <string_view>

#include "bulletin/page.h"
#include "config/colour_scheme.h"

namespace qz {

// Code page 437 bytes as escaped UTF-8 HTML text.
std::string HtmlText(std::string_view cp437);

// One drawn line, its markers in it, as HTML without a line end.
std::string HtmlOfDrawnLine(std::string_view line);

// The page's lines as HTML, each ended by "\n", for a "pre" block of class
// "c5".
std::string HtmlOfDrawnPage(const BulletinPage& page);

// The CSS rules of classes "c1" to "c5": each pair's foreground and
// background colour (config/colour_render.h).
std::string PairStyleRules(const ColourScheme& scheme);

}  // namespace qz
