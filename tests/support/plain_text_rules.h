// The text rules that the fast paths of src/text stand for, written the plain
// way: one byte at a time, straight from the rule, with no shortcut. Property
// tests and the log fuzz target compare the fast code with these; a model
// that needs a shortcut to be fast enough has no place here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz::plain {

// The lines of a text file: a carriage return ends a line and takes a line
// feed right after it along; the file ends at its first Ctrl-Z; a line keeps
// its first `width` characters.
inline std::vector<std::string> Lines(std::string_view bytes, std::size_t width) {
  std::string_view data = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t cr = data.find('\r', at);
    std::string_view line = data.substr(at, cr == std::string_view::npos ? std::string_view::npos : cr - at);
    at = cr == std::string_view::npos ? data.size() : cr + 1;
    if (at < data.size() && data[at] == '\n') ++at;
    lines.emplace_back(line.substr(0, width));
  }
  return lines;
}

// Bit i set when byte i of the `count` bytes at `at` is `c`.
inline std::uint64_t EqualBytes(const char* at, std::size_t count, char c) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (at[i] == c) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

// Bit i set when `sought` starts at byte i, for the first `places` bytes at `at`.
inline std::uint64_t StartsOf(const char* at, std::size_t places, std::string_view sought) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < places; ++i) {
    if (std::string_view(at + i, sought.size()) == sought) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

// `sought` is first at the 1-based column: its first occurrence starts there.
inline bool FirstAt(std::string_view text, std::string_view sought, std::size_t column) {
  return !sought.empty() && column != 0 && text.find(sought) == column - 1;
}

// `sought` starts at one of the first `places` characters.
inline bool OccursBefore(std::string_view text, std::string_view sought, std::size_t places) {
  std::size_t found = text.find(sought);
  return found != std::string_view::npos && found < places;
}

// Text order: byte by byte on unsigned codes, a prefix before a longer text.
inline int CompareText(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace qz::plain
