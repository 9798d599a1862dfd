// Files with holes, for the tests of logs past 4 GiB: bytes written at an
// offset past the end leave a hole, which the file system keeps sparse where
// it can. The system's own calls: sparse_file_posix.cpp, sparse_file_windows.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qz::testing {

// Writes `bytes` at `offset` of the file, creating it when missing.
void WriteAt(const std::string& path, std::uint64_t offset, std::string_view bytes);

// The bytes the file takes on its disk: far less than its size when sparse.
std::uint64_t AllocatedBytes(const std::string& path);

}  // namespace qz::testing
