/*
 * Compares device and inode numbers, which together identify a file; a failed lookup counts as
 * different.
 */
#include <sys/stat.h>

#include "support/file_identity.h"

namespace qz::testing {

bool SameFile(int descriptor, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return fstat(descriptor, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace qz::testing
