// DOS paths taken apart, the same on every system: how a path begins and
// the components it names (rules 1 to 3 of platform/dos_file.h). What each
// part leads to is each system's DOS file layer's to find.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace qz {

// How a DOS path begins: with a drive "X:" (Drive holds the letter in
// capitals, 0 when there is none); without one, Rooted when it starts at a
// separator, else it is relative to the working directory. Rest is what
// follows the drive, or the whole path without one.
struct DosPathHead {
  char Drive = 0;
  bool Rooted = false;
  std::string_view Rest;
};

// Nothing for a path with a NUL in it, which names no file.
std::optional<DosPathHead> SplitDosPathHead(std::string_view dos_path);

// The components of a path: "\" and "/" both separate them, and empty ones
// are dropped.
std::vector<std::string_view> SplitDosComponents(std::string_view path);

}  // namespace qz
