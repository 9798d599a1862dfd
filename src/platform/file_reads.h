// Reading an open file at its position, for the DOS file layer's input files
// and the heads of files read for inspection: one loop for both systems on
// each system's one read call (ReadSome, in dos_file.cpp and
// windows_dos_file.cpp).
#pragma once

#include <cstddef>

namespace qz {

// How many bytes came (0 at the file's end), or the errno of a failure.
struct ReadResult {
  std::size_t Got = 0;
  int Error = 0;
};

// One read of up to `size` bytes, taken again when a signal interrupts it.
ReadResult ReadSome(int fd, char* buffer, std::size_t size);

// Reads until `size` bytes are in or the file ends. On a failure Error holds
// its errno and Got what came before it.
ReadResult ReadUpTo(int fd, char* buffer, std::size_t size);

}  // namespace qz
