/*
 * Turns drawn bulletin lines into HTML by cutting them into runs of one colour pair. A page is
 * walked line by line, each line is split at its markers, and each run is escaped as it is
 * appended. The class names written on the spans match those that PairStyleRules defines.
 */
#include "report/html_render.h"

#include "config/colour_render.h"
#include "text/cp437.h"

namespace qz {
namespace {

void AppendRun(std::string& html, int pair, std::string_view run) {
  if (run.empty()) return;
  if (pair == kLinePair) {
    html += HtmlText(run);
    return;
  }
  html += "<span class=\"c";
  html += static_cast<char>('0' + pair);
  html += "\">";
  html += HtmlText(run);
  html += "</span>";
}

}  // namespace

std::string HtmlText(std::string_view cp437) {
  std::string html;
  // Converted first and escaped after: in UTF-8 the bytes of a multi-byte character are all above
  // 127, so none is mistaken for markup.
  for (char c : Cp437ToUtf8(cp437, ControlBytes::kAsSymbols)) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

std::string HtmlOfDrawnLine(std::string_view line) {
  // A line of blanks finds nothing, and npos + 1 wraps to 0, leaving an empty text before the one
  // blank is added.
  std::string finished(line.substr(0, line.find_last_not_of(' ') + 1));
  finished += ' ';
  std::string html;
  std::string run;
  int pair = kLinePair;
  for (char c : finished) {
    if (!IsColourMarker(c)) {
      run += c;
      continue;
    }
    int next = c - kMarker1 + 1;
    // A marker for the pair already in force is dropped without splitting the run.
    if (next == pair) continue;
    AppendRun(html, pair, run);
    run.clear();
    pair = next;
  }
  // The last run has no marker after it to flush it.
  AppendRun(html, pair, run);
  return html;
}

std::string HtmlOfDrawnPage(const BulletinPage& page) {
  std::string html;
  for (const PageLine& line : page) {
    std::string_view text = line.View();
    // The mark counts only as a line's first character.
    bool last = !text.empty() && text[0] == kEndOfPageMark;
    html += HtmlOfDrawnLine(last ? text.substr(1) : text);
    html += '\n';
    if (last) break;
  }
  return html;
}

std::string PairStyleRules(const ColourScheme& scheme) {
  std::string rules;
  for (int pair = 1; pair <= kLinePair; ++pair) {
    const ColourPair& colours = scheme[static_cast<std::size_t>(pair - 1)];
    rules += ".c";
    rules += static_cast<char>('0' + pair);
    rules += "{color:";
    rules += CssForeground(colours);
    rules += ";background:";
    rules += CssBackground(colours);
    rules += "}\n";
  }
  return rules;
}

}  // namespace qz
