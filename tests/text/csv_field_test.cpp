// Text fields of the CSV files: quoted as RFC 4180 needs, and never taken for a
// formula by a spreadsheet.
#include "text/csv_field.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(CsvFieldTest, TextIsQuotedAndNeverTakenForAFormula) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"filled", "filled"},
      {"", ""},
      {"12-05 21:07", "12-05 21:07"},
      {" 1-05  9:05", "\" 1-05  9:05\""},
      {"12-05 ", "\"12-05 \""},
      {"A,B", "\"A,B\""},
      {"SAY \"HI\"", "\"SAY \"\"HI\"\"\""},
      // Each sign a spreadsheet starts a formula with, alone or with more.
      {"=", "\"'=\""},
      {"=1+2", "\"'=1+2\""},
      {"+1", "\"'+1\""},
      {"-1-05 9:05", "\"'-1-05 9:05\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
      // Further in, the signs are plain text.
      {"1=1", "1=1"},
      {"a-b", "a-b"},
      {" =1", "\" =1\""},
      // Code page 437 as UTF-8, a control byte as its symbol.
      {"\x80\x01", "\xC3\x87\xE2\x98\xBA"},
  };
  for (const auto& [bytes, cell] : cases) EXPECT_EQ(CsvField(bytes), cell) << bytes;
}

}  // namespace
}  // namespace qz
