// The ANSI bulletins played through a real terminal emulator (libvterm) on an
// 80-column screen. The screen must show exactly the plain bulletin's lines,
// and every non-blank cell must stand in the colour pair its part of the
// layout asks for: pair 1 labels, 2 values, 3 bars, 4 counts, 5 the rest.
//
// The host's colours are those of the standard QZ.CNF: WF 11, DU 14, OF 9,
// HF 15, FG 7 and every background 0. In terminal terms: pair 1 bold cyan,
// pair 2 bold yellow, pair 3 bold blue, pair 4 bold white, pair 5 white, all
// on black. The terminal starts, like the host's screen, in white on black.
//
// Text is code page 437, decoded with iconv. iconv gives byte 24 its control
// meaning; the bulletins use it as the picture of an up arrow (U+2191), so
// that one byte is given its picture before the terminal sees it.
#include <gtest/gtest.h>
#include <iconv.h>
#include <vterm.h>

#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/host_fixture.h"
#include "support/sample_host.h"

namespace qz::testing {
namespace {

constexpr int kRows = 40;
constexpr int kColumns = 80;
constexpr char32_t kShade = U'\u2593';
constexpr char32_t kUpArrow = U'\u2191';

std::string Iconv(const char* to, const std::string& cp437) {
  iconv_t converter = iconv_open(to, "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP437 conversion");
  std::string in = cp437;
  std::string out(in.size() * 4 + 4, '\0');
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || in_left != 0) throw std::runtime_error("CP437 conversion failed");
  out.resize(out.size() - out_left);
  return out;
}

// The ANSI file as UTF-8 for the terminal.
std::string ForTerminal(const std::string& ansi_file) {
  std::string utf8 = Iconv("UTF-8", ansi_file);
  std::string out;
  for (char c : utf8) out += c == '\x18' ? std::string("\xE2\x86\x91") : std::string(1, c);
  return out;
}

// The plain file's lines, decoded, without their CR LF.
std::vector<std::u32string> PlainLines(const std::string& plain_file) {
  std::string utf32 = Iconv("UTF-32LE", plain_file);
  std::u32string text(utf32.size() / 4, U'\0');
  std::memcpy(text.data(), utf32.data(), text.size() * 4);
  std::vector<std::u32string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find(U"\r\n"); end != std::u32string::npos; end = text.find(U"\r\n", start)) {
    std::u32string line = text.substr(start, end - start);
    for (char32_t& c : line) {
      if (c == U'\x18') c = kUpArrow;
    }
    lines.push_back(line);
    start = end + 2;
  }
  EXPECT_EQ(start, text.size()) << "the plain file does not end in CR LF";
  return lines;
}

struct Rendition {
  bool Bold;
  int Foreground;  // terminal colour index
  int Background;
};

// Pairs 1 to 5 of the standard QZ.CNF; index 0 unused.
const Rendition kPairs[6] = {{false, 0, 0}, {true, 6, 0}, {true, 3, 0}, {true, 4, 0}, {true, 7, 0}, {false, 7, 0}};

class Terminal {
 public:
  Terminal() : vt_(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vt_, 1);
    state_ = vterm_obtain_state(vt_);
    VTermColor white;
    VTermColor black;
    vterm_state_get_palette_color(state_, 7, &white);
    vterm_state_get_palette_color(state_, 0, &black);
    vterm_state_set_default_colors(state_, &white, &black);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Play(const std::string& utf8) { vterm_input_write(vt_, utf8.data(), utf8.size()); }

  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    vterm_screen_convert_color_to_rgb(screen_, &cell.fg);
    vterm_screen_convert_color_to_rgb(screen_, &cell.bg);
    return cell;
  }

  bool IsColour(VTermColor colour, int index) const {
    VTermColor expected;
    vterm_state_get_palette_color(state_, index, &expected);
    vterm_state_convert_color_to_rgb(state_, &expected);
    return colour.rgb.red == expected.rgb.red && colour.rgb.green == expected.rgb.green &&
           colour.rgb.blue == expected.rgb.blue;
  }

 private:
  VTerm* vt_;
  VTermState* state_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

enum class Layout { kChart, kTable };

struct TitleParts {
  std::string Label;  // empty: no node prefix
  std::string Title;
  std::string From;
  std::string To;
  std::string At;
};

// The pair of every cell of line 1, from its parts: labels in pair 1,
// the node label and the three captions in pair 2.
std::vector<int> TitlePairs(const TitleParts& t, const std::u32string& line) {
  std::vector<std::pair<int, std::string>> parts;
  if (!t.Label.empty()) parts.insert(parts.end(), {{1, "Node: "}, {2, t.Label}, {1, ", "}});
  parts.insert(parts.end(),
               {{1, t.Title + " from "}, {2, t.From}, {1, " to "}, {2, t.To}, {1, " at "}, {2, t.At}, {1, "."}});
  std::vector<int> pairs;
  std::u32string text;
  for (const auto& [pair, part] : parts) {
    pairs.insert(pairs.end(), part.size(), pair);
    text += std::u32string(part.begin(), part.end());
  }
  EXPECT_EQ(line.substr(0, text.size()), text) << "line 1";
  return pairs;
}

// The pair the layout asks for at each cell of one line (0: not checked).
std::vector<int> LayoutPairs(Layout layout, std::size_t row, std::size_t banner_row, const TitleParts& title,
                             const std::u32string& line) {
  if (row == 0) return TitlePairs(title, line);
  std::vector<int> pairs(line.size(), 0);
  auto each = [&](auto pair_of) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (line[c] != U' ') pairs[c] = pair_of(c);
    }
  };
  if (row == banner_row) {
    each([](std::size_t) { return 5; });
  } else if (layout == Layout::kChart && row >= 2 && row <= 10) {
    each([&](std::size_t c) { return c == 0 ? 2 : line[c] == kShade ? 3 : 4; });
  } else if (layout == Layout::kChart && row == 11) {
    each([](std::size_t) { return 1; });
  } else if (layout == Layout::kChart && row == 12) {
    const std::size_t average = line.find(U"Average of ");
    EXPECT_EQ(average, 43u) << "average line";
    const std::size_t value_end = line.find(U' ', average + 11);
    each([&](std::size_t c) { return c < average ? 2 : c < average + 11 ? 1 : c < value_end ? 2 : 1; });
  } else if (layout == Layout::kTable && row == 2) {
    each([](std::size_t) { return 2; });
  } else if (layout == Layout::kTable && row == 3) {
    each([](std::size_t) { return 1; });
  } else if (layout == Layout::kTable && row >= 4) {
    const std::size_t colon = line.find(U':');
    each([&](std::size_t c) {
      if (c < colon) return 1;
      if (c == colon) return 2;
      return line[c] == kShade || line[c] == U'/' ? 3 : 4;
    });
  }
  return pairs;
}

std::string Show(const std::u32string& text) {
  std::string shown;
  for (char32_t c : text) shown += c < 128 ? static_cast<char>(c) : '#';
  return shown;
}

// Plays one ANSI bulletin and checks the screen against the plain bulletin.
void ExpectScreenMatches(const std::string& plain_file, const std::string& ansi_file, Layout layout,
                         const TitleParts& title) {
  const std::vector<std::u32string> lines = PlainLines(plain_file);
  ASSERT_GE(lines.size(), 3u);
  ASSERT_LT(lines.size(), static_cast<std::size_t>(kRows));
  EXPECT_TRUE(lines.back().empty()) << "the file ends with an empty line";
  const std::size_t banner_row = lines.size() - 2;
  EXPECT_EQ(Show(lines[banner_row]), "QZLOG Analyser v4.11 ");

  Terminal terminal;
  terminal.Play(ForTerminal(ansi_file));

  std::ostringstream faults;
  int fault_count = 0;
  auto fault = [&](int row, int column, const std::string& what) {
    if (++fault_count <= 12) faults << "row " << row + 1 << " column " << column + 1 << ": " << what << "\n";
  };
  for (int row = 0; row < kRows; ++row) {
    const std::u32string line = static_cast<std::size_t>(row) < lines.size() ? lines[row] : std::u32string();
    ASSERT_LE(line.size(), static_cast<std::size_t>(kColumns)) << "line " << row + 1 << " is wider than the screen";
    const std::vector<int> pairs = LayoutPairs(layout, row, banner_row, title, line);
    for (int column = 0; column < kColumns; ++column) {
      const VTermScreenCell cell = terminal.Cell(row, column);
      const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      const auto at = static_cast<std::size_t>(column);
      const char32_t expected = at < line.size() ? line[at] : U' ';
      if (shown != expected) {
        fault(row, column,
              "shows U+" + std::to_string(static_cast<unsigned>(shown)) + " instead of U+" +
                  std::to_string(static_cast<unsigned>(expected)));
        continue;
      }
      if (at >= line.size()) continue;
      if (!terminal.IsColour(cell.bg, 0)) fault(row, column, "background is not black");
      const int pair = at < pairs.size() ? pairs[at] : 0;
      if (pair == 0) continue;
      const Rendition& want = kPairs[pair];
      if (static_cast<bool>(cell.attrs.bold) != want.Bold || !terminal.IsColour(cell.fg, want.Foreground)) {
        fault(row, column, "'" + Show(std::u32string(1, expected)) + "' is not in pair " + std::to_string(pair));
      }
    }
  }
  EXPECT_EQ(fault_count, 0) << faults.str();
}

struct BulletinFile {
  std::string Number;
  Layout Kind;
  std::string Title;
};

const BulletinFile kBulletins[] = {{"1", Layout::kChart, "Calls per hour"},
                                   {"2", Layout::kChart, "Calls per day"},
                                   {"3", Layout::kTable, "Protocol usage"},
                                   {"4", Layout::kTable, "Speed statistics"}};

TEST(Terminal, SampleBulletinsShowThePlainTextInTheColoursOfTheLayout) {
  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  host.Write("QZ.LOG", CrLf(SampleLogLines()));
  RunResult run = RunInHost(host, {"/U:1", "/D:2", "/P:3", "/S:4", "/C"});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  for (const BulletinFile& b : kBulletins) {
    SCOPED_TRACE("bulletin " + b.Number);
    const std::string ansi = host.Read(b.Number + ".CBS");
    EXPECT_EQ(ansi.substr(0, 4), "\x1b[2J");
    ExpectScreenMatches(host.Read(b.Number), ansi, b.Kind,
                        {"MAIN", b.Title, "12th September", "14th September", "09:05"});
  }
}

TEST(Terminal, EmptyBulletinsWithoutNodeLabel) {
  TempDir host;
  host.Write("QZ.CNF", StandardConfig({{"LD", ""}}));
  host.Write("QZ.LOG", "");
  RunResult run = RunInHost(host, {"/U:1", "/D:2", "/P:3", "/S:4"});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  for (const BulletinFile& b : kBulletins) {
    SCOPED_TRACE("bulletin " + b.Number);
    ExpectScreenMatches(host.Read(b.Number), host.Read(b.Number + ".CBS"), b.Kind,
                        {"", b.Title, "Unknown", "Unknown", "00:00"});
  }
}

// Every protocol in use: the table reaches the page's last line.
TEST(Terminal, AllTwentyEightProtocols) {
  TempDir host;
  std::map<std::string, std::string> names;
  const char* const keys[18] = {"E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8",
                                "E9", "EA", "EB", "EC", "EE", "EF", "EG", "EH", "EI"};
  for (int i = 0; i < 18; ++i) names[keys[i]] = "DSZ.COM    PROTO" + std::to_string(10 + i);
  host.Write("QZ.CNF", StandardConfig(names));
  std::vector<std::string> inside;
  for (int i = 0; i < 18; ++i)
    inside.push_back("PROTO" + std::to_string(10 + i) + " RX: " + std::to_string(i + 1) + " FILES");
  for (const char* name :
       {"XMODEM", "WXMODM", "YMODEM", "YMDM-G", "BYMODM", "TELINK", "1kTLNK", "MEGLNK", "SEALNK", "MODEM7"}) {
    inside.push_back(std::string(name) + " TX: 40 FILES");
  }
  std::vector<std::string> log;
  AddSampleCall(log, 3, 14, 30, "2400", inside);
  host.Write("QZ.LOG", CrLf(log));
  RunResult run = RunInHost(host, {"/P:3"});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  const std::string plain = host.Read("3");
  EXPECT_EQ(PlainLines(plain).size(), 36u);
  ExpectScreenMatches(plain, host.Read("3.CBS"), Layout::kTable,
                      {"MAIN", "Protocol usage", "3rd September", "3rd September", "14:30"});
}

}  // namespace
}  // namespace qz::testing
