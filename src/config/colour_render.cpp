/*
 * Turns the texts of a colour pair into CSS colours for a web page or into ANSI escapes for a
 * terminal. RenderColourMarkers goes through a line byte by byte, keeps track of the pair in force
 * and asks ColourChangeEscape for the step to the next one. The CSS functions go back from the
 * ANSI texts to PC colour numbers.
 */
#include "config/colour_render.h"

namespace qz {
namespace {

// `written` is carried from call to call, so a ";" comes only between two parts.
void AppendPart(std::string& escape, bool& written, std::string_view part) {
  if (written) escape += ';';
  escape += part;
  written = true;
}

// The PC colour number 0 to 7 of an ANSI colour text in `texts`.
std::size_t ColourNumber(std::string_view text, const std::array<std::string_view, 8>& texts) {
  // The search stops at the last place without comparing it, so a text not in the list gives 7.
  std::size_t number = 0;
  while (number + 1 < texts.size() && texts[number] != text) ++number;
  return number;
}

}  // namespace

std::string_view CssForeground(const ColourPair& pair) {
  std::size_t bright = pair.Bright == "1" ? 8 : 0;
  return kPcCssColours[ColourNumber(pair.Foreground.View(), kForegrounds) + bright];
}

std::string_view CssBackground(const ColourPair& pair) {
  return kPcCssColours[ColourNumber(pair.Background.View(), kBackgrounds)];
}

std::string ColourChangeEscape(int new_pair, int old_pair, const ColourScheme& scheme) {
  const ColourPair& to = scheme[static_cast<std::size_t>(new_pair - 1)];
  const ColourPair& from = scheme[static_cast<std::size_t>(old_pair - 1)];
  // From "0", "37", "40" to "1", "37", "44" the result is ESC "[1;44m": the foreground is the same
  // and is left out.
  std::string escape = "\x1b[";
  bool written = false;
  if (!(to.Bright == from.Bright)) AppendPart(escape, written, to.Bright.View());
  if (!(to.Foreground == from.Foreground)) AppendPart(escape, written, to.Foreground.View());
  if (!(to.Background == from.Background)) AppendPart(escape, written, to.Background.View());
  // Without this test two equal pairs would give ESC "[m", which a terminal takes as a reset of
  // all attributes.
  if (!written) return {};
  return escape + 'm';
}

void RenderColourMarkers(std::string_view line, std::string& plain, std::string& ansi, const ColourScheme& scheme) {
  plain.clear();
  ansi.clear();
  int current = kLinePair;
  for (char c : line) {
    if (!IsColourMarker(c)) {
      plain += c;
      ansi += c;
      continue;
    }
    int pair = c - kMarker1 + 1;
    // A marker for the pair already in force adds nothing, such as marker 5 at the start of a
    // line.
    if (pair != current) {
      ansi += ColourChangeEscape(pair, current, scheme);
      current = pair;
    }
  }
}

}  // namespace qz
