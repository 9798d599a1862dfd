// An open file descriptor, closed when its holder goes. Move-only, so each
// descriptor has exactly one holder.
#pragma once

#include <utility>

#include "platform/system_calls.h"

namespace qz {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Reset(); }

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Closes now and reports whether the close succeeded (a write error may
  // only show here).
  bool Close() {
    int fd = std::exchange(fd_, -1);
    return fd < 0 || Sys().Close(fd) == 0;
  }

 private:
  void Reset() {
    if (fd_ >= 0) Sys().Close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
};

}  // namespace qz
