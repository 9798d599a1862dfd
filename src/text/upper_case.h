// Capitals as the host writes them: only "a" to "z" change; every other byte,
// the accented letters of code page 437 included, stays as it is.
#pragma once

#include <string_view>

#include "text/bounded_text.h"

namespace qz {

inline char UpperCaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

template <std::size_t N>
BoundedText<N> UpperCaseText(BoundedText<N> text) {
  for (std::size_t column = 1; column <= text.Length(); ++column) text.SetAt(column, UpperCaseChar(text.At(column)));
  return text;
}

}  // namespace qz
