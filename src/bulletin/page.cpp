/*
 * Takes a page from blank lines to file contents. ClearPage comes first, drawing then goes through
 * InsertText, FinishPages renders the markers into the two forms, and AddClearScreen may prefix
 * their first lines before each form is written. Since InsertText ignores lines off the page, the
 * drawing code can count lines without checking them.
 */
#include "bulletin/page.h"

#include "config/colour_render.h"
#include "platform/dos_file.h"

namespace qz {
namespace {

constexpr std::string_view kBlankLine =
    "                                                                           ";  // 75 blanks

}  // namespace

void ClearPage(BulletinPage& page) {
  for (PageLine& line : page) line = kBlankLine;
}

void InsertText(BulletinPage& page, std::size_t line, std::size_t column, std::string_view text) {
  if (line < 1 || line > kPageLineCount) return;
  page[line - 1].InsertAt(column, text);
}

void PlaceBanner(BulletinPage& page, std::size_t line, std::string_view banner) {
  std::string text{kEndOfPageMark, kMarker5};
  text += banner;
  InsertText(page, line, 1, text);
}

void FinishPages(const BulletinPage& page, FinishedPage& plain, FinishedPage& ansi, const ColourScheme& scheme) {
  std::string line;
  for (std::size_t i = 0; i < kPageLineCount; ++i) {
    line = page[i].View();
    // On an all-blank line the search returns npos, and adding 1 wraps it to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    line += {' ', kMarker5, '\r', '\n'};
    RenderColourMarkers(line, plain[i], ansi[i], scheme);
  }
}

void AddClearScreen(FinishedPage& plain, FinishedPage& ansi, bool clear_ansi, bool clear_text) {
  // The prefix belongs to the finished first line, so this must run after FinishPages has filled
  // it.
  if (clear_ansi) ansi[0] = "\x1b[2J" + ansi[0];
  if (clear_text) plain[0] = '\f' + plain[0];
}

std::string PageFileContents(const FinishedPage& page) {
  std::string contents;
  for (const std::string& line : page) {
    // Lines below the mark are left out. The marked line keeps its own line end, so the extra CR
    // LF leaves an empty line after it; with no mark, all 35 lines are written.
    if (!line.empty() && line[0] == kEndOfPageMark) {
      contents.append(line, 1);
      contents += "\r\n";
      break;
    }
    contents += line;
  }
  return contents;
}

SystemStatus WritePageFile(std::string_view file_name, const FinishedPage& page) {
  DosFileName name = file_name;
  return ReplaceDosFile(name.View(), PageFileContents(page), ReplaceSync::kFileOnly);
}

}  // namespace qz
