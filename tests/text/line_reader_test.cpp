#include "text/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/hostile_lines.h"
#include "support/plain_text_rules.h"

namespace qz {
namespace {

// Bytes in memory, handed out at most `chunk` at a time.
class MemorySource : public ByteSource {
 public:
  MemorySource(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    std::size_t count = std::min({size, chunk_, bytes_.size() - position_});
    if (count != 0) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  void Seek(std::uint64_t offset) override { position_ = std::min<std::uint64_t>(offset, bytes_.size()); }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t position_ = 0;
};

// Every line up to the end, checking that the end test turns true exactly
// after the last one. Each line is kept only after the end test, which must
// leave it as it was.
std::vector<std::string> ReadAll(LineReader& reader) {
  std::vector<std::string> lines;
  while (!reader.AtEnd()) {
    std::string_view line = reader.ReadLine();
    reader.AtEnd();
    lines.emplace_back(line);
    if (lines.size() > 100000) break;  // no endless reading
  }
  return lines;
}

struct LinesCase {
  const char* name;
  std::string bytes;
  std::size_t width;
  std::vector<std::string> lines;
};

std::vector<LinesCase> LinesCases() {
  const std::string long100 = std::string(50, 'a') + std::string(50, 'b');
  const std::string long300 = std::string(200, 'c') + std::string(100, 'd');
  return {
      {"crlf", "A\r\nB\r\n", 80, {"A", "B"}},
      {"cr only", "A\rB\rC\r", 80, {"A", "B", "C"}},
      {"mixed ends", "A\rB\r\nC\r", 80, {"A", "B", "C"}},
      {"lone lf is ordinary", "A\nB\r\nC\n\r\n", 80, {"A\nB", "C\n"}},
      {"lf after crlf starts a line", "A\r\n\nB\r\n", 80, {"A", "\nB"}},
      {"empty lines", "\r\n\r\rX\r\n", 80, {"", "", "", "X"}},
      {"cr cr lf", "A\r\r\nB", 80, {"A", "", "B"}},
      {"last line without cr", "A\r\nB", 80, {"A", "B"}},
      {"single line without cr", "ABC", 80, {"ABC"}},
      {"empty file", "", 80, {}},
      {"only lf", "\n", 80, {"\n"}},
      // Literals split after a \x escape keep their pieces on one line.
      // clang-format off
      {"ctrl-z between lines", "A\r\n\x1A" "B\r\n", 80, {"A"}},
      {"ctrl-z mid-line", "A\r\nBC\x1A" "D\r\nE\r\n", 80, {"A", "BC"}},
      {"ctrl-z first", "\x1A" "A\r\n", 80, {}},
      {"ctrl-z after cr", "A\r\x1A\nB", 80, {"A"}},
      {"ctrl-z past the width", long100 + "\x1A" "X\r\n", 80, {long100.substr(0, 80)}},
      // clang-format on
      {"width 80", long100 + "\r\nNEXT\r\n", 80, {long100.substr(0, 80), "NEXT"}},
      {"width 80 exact", std::string(80, 'e') + "\r\n", 80, {std::string(80, 'e')}},
      {"width 255", long300 + "\r\nNEXT", 255, {long300.substr(0, 255), "NEXT"}},
      {"width 255 tail looks like a line",
       std::string(255, 'x') + "LN 9\nLD\r\nLN 7\r\n",
       255,
       {std::string(255, 'x'), "LN 7"}},
      {"long line last", long300, 255, {long300.substr(0, 255)}},
      {"line ends around 64 bytes on",
       std::string(63, 'f') + "\r\n" + std::string(64, 'g') + "\r\n" + std::string(65, 'h') + "\r\nI",
       80,
       {std::string(63, 'f'), std::string(64, 'g'), std::string(65, 'h'), "I"}},
      {"high bytes and nul", std::string("\xB2\xFF\0\x18\r\n", 6), 80, {std::string("\xB2\xFF\0\x18", 4)}},
  };
}

class LineReaderChunks : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LineReaderChunks, SplitsLinesByTheHostRules) {
  for (const LinesCase& c : LinesCases()) {
    MemorySource source(c.bytes, GetParam());
    LineReader reader(source, c.width);
    EXPECT_EQ(ReadAll(reader), c.lines) << c.name;
    EXPECT_TRUE(reader.AtEnd()) << c.name;
    EXPECT_EQ(reader.ReadLine(), "") << c.name;
    EXPECT_EQ(reader.ReadLine(), "") << c.name;
    EXPECT_TRUE(reader.AtEnd()) << c.name;
  }
}

TEST_P(LineReaderChunks, EndTestIsTrueRightAfterTheLastLine) {
  for (const std::string bytes : {"A\r\nB\r\n", "A\r\nB\r", "A\r\nB", "A\r\nB\r\n\x1A", "A\r\nB\x1A\r\n"}) {
    MemorySource source(bytes, GetParam());
    LineReader reader(source, 80);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "A");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "B");
    EXPECT_TRUE(reader.AtEnd()) << bytes;
  }
}

// Many lines of every shape over several fills of the reader's buffer.
TEST_P(LineReaderChunks, AgreesWithTheRulesOnALargeMixedFile) {
  std::mt19937 random(20240315);
  const std::string alphabet = "ABCXYZ0123456789 :-.\n\xB2\xFF";
  std::string bytes;
  while (bytes.size() < 300000) {
    std::size_t length = random() % 8 == 0 ? random() % 400 : random() % 90;
    for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
    switch (random() % 4) {
      case 0:
        bytes += "\r";
        break;
      default:
        bytes += "\r\n";
        break;
    }
  }
  std::string with_end = bytes;
  with_end.insert(250001, "\x1A");
  for (std::size_t width : {std::size_t{80}, std::size_t{255}}) {
    for (const std::string* file : {&bytes, &with_end}) {
      MemorySource source(*file, GetParam());
      LineReader reader(source, width);
      std::vector<std::string> expected = plain::Lines(*file, width);
      std::vector<std::string> lines = ReadAll(reader);
      ASSERT_EQ(lines.size(), expected.size()) << "width " << width;
      for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
  }
}

TEST_P(LineReaderChunks, SeekGoesBackToALineStart) {
  std::string bytes;
  for (int i = 0; i < 12000; ++i) bytes += "line " + std::to_string(i) + (i % 3 == 0 ? "\r" : "\r\n");
  MemorySource source(bytes, GetParam());
  LineReader reader(source, 80);
  std::vector<std::uint64_t> starts;
  std::vector<std::string> lines;
  while (!reader.AtEnd()) {
    starts.push_back(reader.Offset());
    lines.emplace_back(reader.ReadLine());
  }
  ASSERT_EQ(lines.size(), 12000u);
  EXPECT_EQ(starts[0], 0u);
  EXPECT_EQ(starts[1], 7u);   // "line 0\r"
  EXPECT_EQ(starts[2], 15u);  // "line 1\r\n"
  EXPECT_EQ(reader.Offset(), bytes.size());

  for (std::size_t back : {std::size_t{0}, std::size_t{2}, std::size_t{5000}, std::size_t{11998}, std::size_t{3}}) {
    reader.Seek(starts[back]);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), lines[back]);
    EXPECT_EQ(reader.Offset(), back + 1 < starts.size() ? starts[back + 1] : bytes.size());
    EXPECT_EQ(reader.ReadLine(), back + 1 < lines.size() ? lines[back + 1] : "");
  }
  // Back a few lines within what was just read, then on to the end.
  reader.Seek(starts[10]);
  reader.ReadLine();
  reader.ReadLine();
  reader.Seek(starts[10]);
  std::vector<std::string> rest = ReadAll(reader);
  ASSERT_EQ(rest.size(), lines.size() - 10);
  EXPECT_EQ(rest.front(), lines[10]);
  EXPECT_EQ(rest.back(), lines.back());
}

TEST_P(LineReaderChunks, TellsALastLineThatRunsToTheFileEndWithoutItsLineEnd) {
  struct Case {
    std::string bytes;
    bool unended;
    std::uint64_t start;  // of the unended line
  };
  const std::string long_line(70000, 'x');  // past one buffer
  const Case cases[] = {
      {"a\r\nbb", true, 3},      {"a\r\n" + long_line, true, 3},
      {long_line, true, 0},      {"a\r\nbb\r", false, 0},        // a carriage return ends the line, line feed or not
      {"a\r\nbb\r\n", false, 0}, {"a\r\nbb\x1A\r\n", false, 0},  // so does the Ctrl-Z that ends the file
      {"a\r\n", false, 0},       {"", false, 0},
  };
  for (const Case& c : cases) {
    MemorySource source(c.bytes, GetParam());
    LineReader reader(source, 80);
    ReadAll(reader);
    EXPECT_EQ(reader.LastLineUnended(), c.unended) << c.bytes.substr(0, 12);
    if (c.unended) {
      EXPECT_EQ(reader.UnendedLineStart(), c.start);
    }
    reader.ReadLine();  // reads after the end change nothing
    EXPECT_EQ(reader.LastLineUnended(), c.unended);
  }
  // Read again after a Seek back, the same line is still the unended one.
  MemorySource source("a\r\nb\r\nccc", GetParam());
  LineReader reader(source, 80);
  ReadAll(reader);
  reader.Seek(3);
  EXPECT_EQ(reader.ReadLine(), "b");
  EXPECT_TRUE(reader.LastLineUnended());
  EXPECT_EQ(reader.UnendedLineStart(), 6u);
}

// Lines of every length from 0 to past the width, of any bytes (returns,
// line feeds and Ctrl-Z among them), with the line ends at each place around
// the end of the reader's 64 KiB buffer, where the index of one fill stops
// and the next begins.
TEST_P(LineReaderChunks, AgreesWithThePlainRulesOnHostileLinesAndAtTheBufferEnd) {
  std::mt19937 random(4242);
  constexpr std::size_t kBuffer = 1 << 16;
  for (std::size_t round = 0; round < 24; ++round) {
    std::string bytes;
    if (round % 2 == 1) bytes.assign(kBuffer - 12 + round / 2, '.');  // one line that reaches the buffer's end
    for (std::size_t length = 0; length <= 90; ++length) {
      std::string line = testing::HostileLine(random, length);
      if (round < 20) std::erase(line, '\x1A');  // a Ctrl-Z would end most files here
      bytes += line;
      bytes += random() % 3 == 0 ? "\r" : "\r\n";
    }
    for (std::size_t width : {std::size_t{80}, std::size_t{255}}) {
      MemorySource source(bytes, GetParam());
      LineReader reader(source, width);
      EXPECT_EQ(ReadAll(reader), plain::Lines(bytes, width)) << "round " << round << ", width " << width;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LineReaderChunks, ::testing::Values(1, 2, 3, 7, 4096, 65535, 1 << 20),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return "Chunk" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace qz
