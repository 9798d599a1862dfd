// What the fuzz targets share: a scratch directory for the files a target
// hands to the code under test (reached through the DOS drive "F:"), a check
// that stops the fuzzer with a message when an invariant breaks, and the
// protocol table of a standard host.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/protocol_table.h"

namespace qz::fuzz {

// Aborts, so libFuzzer keeps the input as a crash, when the condition is false.
#define QZ_FUZZ_CHECK(condition)                                                             \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)

// The scratch directory, made on first use under TMPDIR (or /tmp), mapped to
// the drive "F:" (QZ_DRIVE_F) and removed when the fuzzer exits normally.
inline const std::string& ScratchDirectory() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qzfuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    setenv("QZ_DRIVE_F", pattern.c_str(), 1);
    static std::string removed_at_exit;
    removed_at_exit = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removed_at_exit, ignored);
    });
    return pattern;
  }();
  return path;
}

// Replaces the scratch file `name` with exactly these bytes.
inline void WriteScratchFile(const std::string& name, std::string_view bytes) {
  std::string path = ScratchDirectory() + "/" + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written <= 0) {
      std::perror(path.c_str());
      std::abort();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  close(fd);
}

// The protocol table of a host with two external protocols, ZMODEM and
// KERMIT, before the ten built-in ones.
inline ProtocolTable StandardProtocols() {
  ProtocolTable table;
  table[0] = std::string_view("ZMODEM");
  table[1] = std::string_view("KERMIT");
  for (std::size_t i = 0; i < kFixedProtocolNames.size(); ++i) table[kProtocolKeys.size() + i] = kFixedProtocolNames[i];
  return table;
}

}  // namespace qz::fuzz
