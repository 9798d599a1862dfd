/*
 * Finds out whether write protection works here by making a read-only file in a scratch directory
 * and trying to open it.
 */
#include <filesystem>
#include <fstream>

#include "support/file_identity.h"
#include "support/host_fixture.h"

namespace qz::testing {

bool WriteProtectionHolds() {
  TempDir dir;
  dir.Write("PROTECTED", "");
  std::filesystem::permissions(dir.PathOf("PROTECTED"), std::filesystem::perms::owner_read);
  std::ofstream out(dir.PathOf("PROTECTED"), std::ios::binary | std::ios::app);
  return !out.is_open();
}

}  // namespace qz::testing
