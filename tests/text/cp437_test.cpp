/*
 * Checks the code page 437 conversion against two references. Whole strings of bytes that read the
 * same in both control modes are compared with iconv's result, and chosen single bytes with a
 * table that gives a code point for each mode.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "support/posix_only.h"

namespace qz {
namespace {

// glibc's own code page 437 converter, the plain way to the same text.
std::string IconvCp437(const std::string& bytes) {
  iconv_t converter = iconv_open("UTF-8", "CP437");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  std::string in = bytes;
  // No UTF-8 sequence is longer than four bytes, so the output always fits.
  std::string out(bytes.size() * 4, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  EXPECT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1));
  iconv_close(converter);
  // Cuts the unused tail: for "A" and byte 128, 8 bytes are reserved, 3 written and 5 left over,
  // so 3 stay.
  out.resize(out.size() - out_left);
  return out;
}

TEST(Cp437Test, PrintableAsciiAndTheHighHalfAreWhatIconvMakesOfThem) {
  QZ_SKIP_ON_WINDOWS("needs glibc's iconv as the reference");
  std::string bytes;
  for (int b = 32; b < 127; ++b) bytes += static_cast<char>(b);
  // Byte 127 is in neither loop; the table in the next test covers it.
  for (int b = 128; b < 256; ++b) bytes += static_cast<char>(b);
  EXPECT_EQ(Cp437ToUtf8(bytes, ControlBytes::kAsControls), IconvCp437(bytes));
  EXPECT_EQ(Cp437ToUtf8(bytes, ControlBytes::kAsSymbols), IconvCp437(bytes));
}

TEST(Cp437Test, ControlBytesStayOrBecomeTheScreensSymbols) {
  struct Case {
    unsigned char Byte;
    char32_t AsControl;
    char32_t AsSymbol;
  };
  for (const Case& c : {Case{0, 0x0000, 0x0020}, Case{1, 0x0001, 0x263A}, Case{10, 0x000A, 0x25D9},
                        Case{13, 0x000D, 0x266A}, Case{24, 0x0018, 0x2191}, Case{26, 0x001A, 0x2192},
                        Case{27, 0x001B, 0x2190}, Case{31, 0x001F, 0x25BC}, Case{127, 0x2302, 0x2302}}) {
    SCOPED_TRACE(static_cast<int>(c.Byte));
    EXPECT_EQ(Cp437CodePoint(c.Byte, ControlBytes::kAsControls), c.AsControl);
    EXPECT_EQ(Cp437CodePoint(c.Byte, ControlBytes::kAsSymbols), c.AsSymbol);
  }
  // No symbol is a control character, so a terminal is never driven by one.
  for (int b = 0; b < 256; ++b) {
    char32_t code = Cp437CodePoint(static_cast<unsigned char>(b), ControlBytes::kAsSymbols);
    // The gap from 0x7F to 0x9F holds DEL and the C1 controls.
    EXPECT_TRUE(code >= 0x20 && (code < 0x7F || code >= 0xA0)) << b;
  }
  // Escape becomes U+2190, three bytes in UTF-8, and the rest passes through as plain text.
  EXPECT_EQ(Cp437ToUtf8(std::string("\x1B[2J", 4), ControlBytes::kAsSymbols), "\xE2\x86\x90[2J");
}

}  // namespace
}  // namespace qz
