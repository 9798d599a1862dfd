// The rules of the DOS file layer (platform/dos_file.h) that make no call of
// the system's own, one body for both systems (dos_file_rules.cpp), and what
// they take from each system's body (dos_file.cpp, windows_dos_file.cpp):
// when a kept file that failed to open counts as missing, reads until a
// buffer is full, and a replacement in its two steps.
#pragma once

#include <string_view>

namespace qz {

// Whether a look at a file or an open of it that failed with `error` was
// refused, for want of permission (EACCES, EPERM) or on a read-only file
// system (EROFS), which lasts. Any other failure (an I/O error, no memory or
// descriptor left) tells nothing of the file, which may be there whole.
bool Refused(int error);

// Each system's: whether a replacement of the file would be refused as well:
// it cannot be reached, or it is there and the user may not write it.
bool ReplacementRefused(std::string_view dos_path);

}  // namespace qz
