// Bulletin pages: 35 lines drawn with colour markers, finished into a plain
// and an ANSI form and written as two files.
//
// Drawing only ever inserts a text at a column of a line: the text goes in
// front of the character there (past the end it is appended) and the line
// keeps its first 255 characters. Columns count markers too. A cleared line
// is 75 blanks. The end-of-page mark, byte 255 first in a line, makes that
// line the last one written.
//
// Finishing cuts nothing: the line end, the escapes and the clear-screen
// prefixes are always kept whole.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "config/colour_scheme.h"
#include "platform/system_status.h"
#include "text/bounded_text.h"

namespace qz {

inline constexpr std::size_t kPageLineCount = 35;
inline constexpr char kEndOfPageMark = '\xFF';

using PageLine = BoundedText<255>;
using BulletinPage = std::array<PageLine, kPageLineCount>;     // line n at n - 1
using FinishedPage = std::array<std::string, kPageLineCount>;  // line n at n - 1

void ClearPage(BulletinPage& page);

// The drawing rule; a line outside 1 to 35 is left alone.
void InsertText(BulletinPage& page, std::size_t line, std::size_t column, std::string_view text);

// The end-of-page mark, marker 5 and the banner at column 1 of the line.
void PlaceBanner(BulletinPage& page, std::size_t line, std::string_view banner);

// Each line: trailing blanks removed, then a blank, marker 5, CR and LF, then
// rendered into its plain and ANSI forms.
void FinishPages(const BulletinPage& page, FinishedPage& plain, FinishedPage& ansi, const ColourScheme& scheme);

// ESC "[2J" before the ANSI page, a form feed before the plain page.
void AddClearScreen(FinishedPage& plain, FinishedPage& ansi, bool clear_ansi, bool clear_text);

// The file's bytes: the lines up to the one opened by the end-of-page mark,
// which is written without the mark and followed by one more CR LF.
std::string PageFileContents(const FinishedPage& page);

// Replaces the file (its name cut to 79) with the page, its contents on the
// disk before the rename (the directory is synced once after the last
// bulletin); on any failure the old file is left intact.
SystemStatus WritePageFile(std::string_view file_name, const FinishedPage& page);

}  // namespace qz
