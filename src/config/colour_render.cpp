#include "config/colour_render.h"

namespace qz {
namespace {

void AppendPart(std::string& escape, bool& written, std::string_view part) {
  if (written) escape += ';';
  escape += part;
  written = true;
}

}  // namespace

std::string ColourChangeEscape(int new_pair, int old_pair, const ColourScheme& scheme) {
  const ColourPair& to = scheme[static_cast<std::size_t>(new_pair - 1)];
  const ColourPair& from = scheme[static_cast<std::size_t>(old_pair - 1)];
  std::string escape = "\x1b[";
  bool written = false;
  if (!(to.Bright == from.Bright)) AppendPart(escape, written, to.Bright.View());
  if (!(to.Foreground == from.Foreground)) AppendPart(escape, written, to.Foreground.View());
  if (!(to.Background == from.Background)) AppendPart(escape, written, to.Background.View());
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
    if (pair != current) {
      ansi += ColourChangeEscape(pair, current, scheme);
      current = pair;
    }
  }
}

}  // namespace qz
