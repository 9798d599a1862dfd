// Log lines as the analysis holds them.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/bounded_text.h"

namespace qz {

inline constexpr std::size_t kLogLineWidth = 80;  // characters past it are never seen
using LogLine = BoundedText<kLogLineWidth>;

// The line most recently read. It is left where the log reader holds it,
// valid until the next read, since nearly every line is only looked at; a
// line that is changed or put back gets room of its own. Not copyable: the
// text may lie in the holder itself.
class LineHolder {
 public:
  LineHolder() = default;
  LineHolder(const LineHolder&) = delete;
  LineHolder& operator=(const LineHolder&) = delete;

  // Refers to a line that stays where it is until the next read.
  void Refer(std::string_view line) { view_ = line.substr(0, kLogLineWidth); }

  // Copies the line into the holder's own room, cut to the line width.
  LineHolder& operator=(std::string_view line) {
    if (line.data() != own_.View().data()) own_ = line;
    view_ = own_.View();
    return *this;
  }

  // The line in the holder's own room, to be changed there.
  LogLine& Own() {
    *this = view_;
    return own_;
  }

  std::string_view View() const { return view_; }
  std::size_t Length() const { return view_.size(); }
  bool Empty() const { return view_.empty(); }

 private:
  std::string_view view_;
  LogLine own_;
};

}  // namespace qz
