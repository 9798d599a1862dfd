// Which file an open descriptor (a handle, on Windows) is. The system's own
// calls: file_identity_posix.cpp, file_identity_windows.cpp.
#pragma once

#include <string>

namespace qz::testing {

// Whether the descriptor and the path name the same file or directory.
bool SameFile(int descriptor, const std::string& path);

// Whether a file its owner may only read refuses to open for writing here:
// not for root, whom nothing is write-protected, nor under Wine run by root.
bool WriteProtectionHolds();

}  // namespace qz::testing
