// Stop: how a run stops with a message. It unwinds to the run driver, which
// prints the message of its code and ends the process. The two kinds are
// FatalError (run/stops.h) and ConfigError (config/config_error.h), one per
// code enum; each keeps its message table with its codes. Config throws its
// own ConfigError (a fault of QZ.CNF, or a text file such as the log that
// cannot be opened); every other layer below run/ reports what failed (a
// status, or an exception of its own where a failure must unwind out of a
// read loop) and run/ makes it a stop.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qz {

template <typename CodeEnum>
class Stop : public std::runtime_error {
 public:
  // The text is what the message names (a file, a line, a key), cut to 255
  // characters as the system's texts are.
  Stop(CodeEnum code, std::string_view text)
      : std::runtime_error(std::string(text)), code_(code), text_(text.substr(0, 255)) {}

  CodeEnum Code() const { return code_; }
  const std::string& Text() const { return text_; }

 private:
  CodeEnum code_;
  std::string text_;
};

// A message table holds one entry per code, with a member Code, in the order
// of the codes and without gaps, so that a code is its own index. Checked
// where each table is defined with a static_assert of this.
template <typename Entry, std::size_t N>
constexpr bool HoldsEveryCodeInOrder(const std::array<Entry, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<int>(table[i].Code) != static_cast<int>(table[0].Code) + static_cast<int>(i)) return false;
  }
  return true;
}

template <typename Entry, std::size_t N, typename CodeEnum>
const Entry& MessageOf(const std::array<Entry, N>& table, CodeEnum code) {
  auto index = static_cast<std::size_t>(static_cast<int>(code) - static_cast<int>(table[0].Code));
  assert(index < N);
  return table[index];
}

}  // namespace qz
