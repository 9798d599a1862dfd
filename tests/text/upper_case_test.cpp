/*
 * Checks that UpperCaseText changes the codes of 'a' to 'z' and nothing else, and that the length
 * stays the same, on mixed text, on nearly every byte value and on short, empty and padded texts.
 */
#include "text/upper_case.h"

#include <gtest/gtest.h>

#include <string>

namespace qz {
namespace {

TEST(UpperCaseText, TurnsOnlySmallAsciiLettersIntoCapitals) {
  // The signs ` { @ [ stand right beside the two letter ranges, where a bound off by one would
  // show.
  BoundedText<255> text("c:\\qz\\bull a-z AZ 09 `{@[ zmodem");
  EXPECT_EQ(UpperCaseText(text).View(), "C:\\QZ\\BULL A-Z AZ 09 `{@[ ZMODEM");
}

TEST(UpperCaseText, KeepsEveryOtherByteIncludingCodePage437Letters) {
  std::string all;
  // Stops at 254 because the 255 codes from 0 fill the text exactly.
  for (int code = 0; code < 255; ++code) all += static_cast<char>(code);
  BoundedText<255> text(all);
  ASSERT_EQ(text.Length(), 255u);
  std::string upper(UpperCaseText(text).View());
  ASSERT_EQ(upper.size(), 255u);
  for (int code = 0; code < 255; ++code) {
    int expected = code >= 'a' && code <= 'z' ? code - 32 : code;
    EXPECT_EQ(static_cast<unsigned char>(upper[static_cast<std::size_t>(code)]), expected) << "byte " << code;
  }
  // CP437 small letters with accents (u umlaut, a umlaut, n tilde, c cedilla) keep their codes.
  EXPECT_EQ(UpperCaseText(BoundedText<8>("\x81\x84\xA4\x87x")).View(), "\x81\x84\xA4\x87X");
}

TEST(UpperCaseText, KeepsTheLengthAndWidth) {
  EXPECT_EQ(UpperCaseText(BoundedText<2>("ln")).View(), "LN");
  EXPECT_TRUE(UpperCaseText(BoundedText<5>()).Empty());
  EXPECT_EQ(UpperCaseText(BoundedText<80>("/sd:03-15  ")).View(), "/SD:03-15  ");
}

}  // namespace
}  // namespace qz
