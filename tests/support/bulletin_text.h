// Expected bulletin files for the end-to-end tests, built line by line: the
// plain file and the ANSI ".CBS" file side by side, each line ended in CR LF
// as the tool writes it.
#pragma once

#include <string>

namespace qz::testing {

// An ANSI colour change (select graphic rendition) with these parameters.
inline std::string Esc(const std::string& parameters) { return "\x1b[" + parameters + "m"; }

struct Bulletin {
  std::string Plain;
  std::string Ansi;

  void Line(const std::string& plain, const std::string& ansi) {
    Plain += plain + "\r\n";
    Ansi += ansi + "\r\n";
  }
  void Line(const std::string& same) { Line(same, same); }
  // The banner line ends the file, followed by one empty line.
  void End() {
    Line("QZLOG Analyser v4.11 ");
    Line("");
  }
};

}  // namespace qz::testing
