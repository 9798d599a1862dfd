// The process environment on Windows (platform/environment.h): the value,
// held by the system in UTF-16, in code page 437 as the host's texts are; a
// character that page lacks becomes "?", which names no file.
#include "platform/environment.h"

#include "platform/windows_files.h"
#include "text/cp437.h"
#include "text/upper_case.h"

namespace qz {
namespace {

char DosByteOf(wchar_t unit) {
  for (int byte = 0; byte < 256; ++byte) {
    if (Cp437CodePoint(static_cast<unsigned char>(byte), ControlBytes::kAsControls) == unit) {
      return static_cast<char>(byte);
    }
  }
  return '?';
}

}  // namespace

std::string ReadEnvironment(std::string_view name) {
  std::wstring capitals;
  for (char c : name) capitals += static_cast<wchar_t>(static_cast<unsigned char>(UpperCaseChar(c)));
  std::string bytes;
  for (wchar_t unit : ReadWideEnvironment(capitals)) bytes += DosByteOf(unit);
  return bytes;
}

}  // namespace qz
