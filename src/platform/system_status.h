// What a platform function reports: success, or the errno of what failed, and
// the exception of a read that fails deep in a read loop.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qz {

// Error is 0 on success, else the errno of the call that failed. Where a
// check turned the file down without a call failing, it is the errno the
// system gives for the same refusal (ENOENT for a path that cannot be
// reached, a link that may not be followed included; EISDIR or EINVAL for
// something no regular file), so that a failure is never 0.
struct [[nodiscard]] SystemStatus {
  int Error = 0;

  bool Ok() const { return Error == 0; }
  friend bool operator==(const SystemStatus&, const SystemStatus&) = default;
};

inline constexpr SystemStatus kSucceeded{};

// A failure whose errno the system left at 0 still reads as one.
inline SystemStatus Failed(int error) { return SystemStatus{error != 0 ? error : EIO}; }

// A read, seek or size look on an open file that failed: thrown where the
// failure must unwind out of a loop that reads (the line reader's), caught by
// whoever opened the file, which decides what the failure means.
class ReadFailure : public std::runtime_error {
 public:
  ReadFailure(std::string_view dos_name, int error)
      : std::runtime_error(std::string(dos_name)), dos_name_(dos_name), error_(error) {}

  // The file's name as it was opened.
  const std::string& DosName() const { return dos_name_; }
  int Error() const { return error_; }

 private:
  std::string dos_name_;
  int error_;
};

}  // namespace qz
