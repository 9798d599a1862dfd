// InvalidLogLine: a log line whose hour is no hour of the day. Thrown from
// deep in the read loop, where the line is counted; the run makes it its
// "Invalid line in LOG file: " stop, naming the line.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qz {

class InvalidLogLine : public std::runtime_error {
 public:
  explicit InvalidLogLine(std::string_view line) : std::runtime_error(std::string(line)), line_(line) {}

  const std::string& Line() const { return line_; }

 private:
  std::string line_;
};

}  // namespace qz
