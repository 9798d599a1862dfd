/*
 * Asks ReadSome for the bytes still lacking until the buffer is full, a read brings nothing or one
 * fails.
 */
#include "platform/file_reads.h"

namespace qz {

ReadResult ReadUpTo(int fd, char* buffer, std::size_t size) {
  ReadResult filled;
  while (filled.Got < size) {
    ReadResult got = ReadSome(fd, buffer + filled.Got, size - filled.Got);
    filled.Error = got.Error;
    if (got.Error != 0 || got.Got == 0) break;
    filled.Got += got.Got;
  }
  return filled;
}

}  // namespace qz
