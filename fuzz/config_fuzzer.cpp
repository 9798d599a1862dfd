// Arbitrary QZ.CNF bytes through ReadHostConfiguration, with QZPATH naming the
// scratch directory. A ConfigError is an expected outcome; anything else that
// escapes, and any crash or undefined behaviour, is a finding. A configuration
// that reads must hold paths ending in "\" (unless cut at 67 characters) with
// no small letters, valid colour pairs, and the ten built-in protocol names
// after the external ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/config_error.h"
#include "config/host_configuration.h"
#include "fuzz_support.h"

namespace qz::fuzz {
namespace {

void CheckPath(const DosPath& path) {
  QZ_FUZZ_CHECK(!path.Empty());
  // A path of the full 67 characters has no room left for the "\".
  QZ_FUZZ_CHECK(path.At(path.Length()) == '\\' || path.Length() == DosPath::kCapacity);
  for (char c : path.View()) QZ_FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
}

void CheckColourPair(const ColourPair& pair) {
  QZ_FUZZ_CHECK(pair.Bright == std::string_view("0") || pair.Bright == std::string_view("1"));
  std::string_view fg = pair.Foreground.View();
  std::string_view bg = pair.Background.View();
  QZ_FUZZ_CHECK(fg.size() == 2 && fg[0] == '3' && fg[1] >= '0' && fg[1] <= '7');
  QZ_FUZZ_CHECK(bg.size() == 2 && bg[0] == '4' && bg[1] >= '0' && bg[1] <= '7');
}

void CheckConfiguration(const HostConfiguration& host) {
  QZ_FUZZ_CHECK(host.HostDir == std::string_view("F:\\"));
  CheckPath(host.BulletinDir);
  CheckPath(host.LogDir);
  for (const DosPath& path : host.OtherPaths) CheckPath(path);
  CheckPath(host.DataDir);
  for (const ColourPair& pair : host.Colours) CheckColourPair(pair);
  for (std::size_t i = 0; i < kFixedProtocolNames.size(); ++i) {
    QZ_FUZZ_CHECK(host.Protocols[kProtocolKeys.size() + i] == kFixedProtocolNames[i]);
  }
}

}  // namespace
}  // namespace qz::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qz::fuzz::ScratchDirectory();
  setenv("QZPATH", "F:\\", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qz::fuzz::WriteScratchFile("QZ.CNF", std::string_view(reinterpret_cast<const char*>(data), size));
  qz::HostConfiguration host;
  try {
    qz::ReadHostConfiguration(host);
  } catch (const qz::ConfigError& error) {
    QZ_FUZZ_CHECK(error.Code() != qz::ConfigErrorCode::kVariableNotSet);
    QZ_FUZZ_CHECK(error.Code() != qz::ConfigErrorCode::kCannotOpen);
    return 0;
  }
  qz::fuzz::CheckConfiguration(host);
  return 0;
}
