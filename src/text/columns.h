// Position tests on texts, in the 1-based columns that log and page lines use.
#pragma once

#include <cstddef>
#include <string_view>

namespace qz {

// The text of up to `count` characters from `column` on; empty past the end.
std::string_view CopyText(std::string_view text, std::size_t column, std::size_t count);

// The text from `column` to the end; empty past the end.
std::string_view TextFrom(std::string_view text, std::size_t column);

// The column of the first occurrence of `sought`, or 0 when it does not occur.
std::size_t FirstPosition(std::string_view text, std::string_view sought);

// True when the characters from `column` equal `sought`, whatever comes before.
bool TextAt(std::string_view text, std::string_view sought, std::size_t column);

// True when the first occurrence of `sought` in the text starts at `column`.
bool FirstAt(std::string_view text, std::string_view sought, std::size_t column);

}  // namespace qz
