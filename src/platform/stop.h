// Stop: how a run stops with a message, the one kind of exception the system
// throws. It unwinds to the run driver, which prints the message of its code
// and ends the process. The two kinds are FatalError (platform/fatal_error.h)
// and ConfigError (config/config_error.h), one per code enum; each keeps its
// message table with its codes.
#pragma once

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

}  // namespace qz
