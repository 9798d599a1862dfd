// Colour markers: bytes 1 to 5 in a drawn line select colour pairs 1 to 5.
// A finished line has two forms: the plain one, with every marker removed, and
// the ANSI one, where each marker becomes an escape naming only the parts
// (bright, foreground, background) in which its pair differs from the pair in
// force. Every line starts in pair 5. A web page shows the same pairs in
// CSS colours.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "config/colour_scheme.h"

namespace qz {

inline constexpr char kMarker1 = '\x01';
inline constexpr char kMarker2 = '\x02';
inline constexpr char kMarker3 = '\x03';
inline constexpr char kMarker4 = '\x04';
inline constexpr char kMarker5 = '\x05';
inline constexpr int kLinePair = 5;

inline bool IsColourMarker(char c) { return c >= kMarker1 && c <= kMarker5; }

// ESC "[" and the differing parts joined by ";", then "m"; empty when the two
// pairs (1 to 9) are written the same.
std::string ColourChangeEscape(int new_pair, int old_pair, const ColourScheme& scheme);

// Renders one line into its plain and ANSI forms. Neither is cut: an ANSI
// line may grow well past the 255 characters a drawn line holds.
void RenderColourMarkers(std::string_view line, std::string& plain, std::string& ansi, const ColourScheme& scheme);

// The 16 PC text colours as CSS colours, in PC order: the eight normal ones
// (7 is the PC's light grey) and then their bright forms (8 dark grey, 14
// yellow, 15 white), as the PC's text screen shows them.
inline constexpr std::array<std::string_view, 16> kPcCssColours = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// The CSS colours of a pair: its foreground, bright where the pair is, and
// its background, which is never bright.
std::string_view CssForeground(const ColourPair& pair);
std::string_view CssBackground(const ColourPair& pair);

}  // namespace qz
