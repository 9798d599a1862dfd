// The bulletin pages on arbitrary tables and colour schemes: the totals and
// their scaling, the captions, the four bulletin drawings as the run driver
// makes them, finishing, the clear-screen prefixes and the file contents.
// Besides crashes and undefined behaviour, it checks what every bulletin
// file must hold whatever the data: no colour marker (bytes 1 to 5) in either
// file, every finished line ending in CR LF, each file ending in CR LF, and
// the ANSI form being the plain form with escapes added.
//
// Input layout (missing bytes read as 0):
//   byte 0          bit 0: "/C" (clear the ANSI screen); bit 1: also the plain one
//   bytes 1-9       colour pairs 1 to 9: bit 0 bright, bits 1-3 foreground,
//                   bits 4-6 background
//   byte 10         length of the node label (mod 9), bytes 11-18 its characters
//   bytes 19-252    the 18 external protocol names: a length (mod 13), 12 characters
//   bytes 253-4860  the statistics file image that gives the day table
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "bulletin/bulletin_recipe.h"
#include "bulletin/page.h"
#include "config/colour_render.h"
#include "config/colour_scheme.h"
#include "fuzz_support.h"
#include "stats/stats_file.h"

namespace qz::fuzz {
namespace {

constexpr std::size_t kSchemeOffset = 1;
constexpr std::size_t kLabelOffset = 10;
constexpr std::size_t kNamesOffset = 19;
constexpr std::size_t kNameRecord = 13;
constexpr std::size_t kImageOffset = kNamesOffset + kNameRecord * kProtocolKeys.size();
constexpr std::size_t kInputSize = kImageOffset + kStatsFileSize;

struct Bulletins {
  DayTable Table;
  ColourScheme Colours;
  ProtocolTable Protocols;
  BoundedText<8> NodeLabel;
  bool ClearAnsi = false;
  bool ClearText = false;
  BulletinData Data;
  BulletinPage TextPage;
  FinishedPage PlainPage;
  FinishedPage AnsiPage;
};

std::string_view Bytes(const std::uint8_t* at, std::size_t length) {
  return {reinterpret_cast<const char*>(at), length};
}

void ReadInput(const std::array<std::uint8_t, kInputSize>& input, Bulletins& b) {
  b.ClearAnsi = (input[0] & 1) != 0;
  b.ClearText = (input[0] & 2) != 0;
  for (std::size_t i = 0; i < kColourPairCount; ++i) {
    std::uint8_t bits = input[kSchemeOffset + i];
    b.Colours[i].Bright = (bits & 1) != 0 ? "1" : "0";
    b.Colours[i].Foreground = kForegrounds[(bits >> 1) & 7];
    b.Colours[i].Background = kBackgrounds[(bits >> 4) & 7];
  }
  b.NodeLabel = Bytes(&input[kLabelOffset + 1], input[kLabelOffset] % 9);
  for (std::size_t i = 0; i < kProtocolKeys.size(); ++i) {
    const std::uint8_t* record = &input[kNamesOffset + kNameRecord * i];
    b.Protocols[i] = Bytes(record + 1, record[0] % kNameRecord);
  }
  for (std::size_t i = 0; i < kFixedProtocolNames.size(); ++i)
    b.Protocols[kProtocolKeys.size() + i] = kFixedProtocolNames[i];
  StatsImage image{};
  std::memcpy(image.data(), &input[kImageOffset], image.size());
  DecodeDayTable(image, b.Table);
}

// True when a text that reaches the page (node label, protocol name, stamp)
// holds an ESC byte.
bool HoldsEscape(const Bulletins& b) {
  auto holds = [](std::string_view text) { return text.find('\x1b') != std::string_view::npos; };
  bool found = holds(b.NodeLabel.View());
  for (const ProtocolName& name : b.Protocols) found = found || holds(name.View());
  for (const DayRecord& day : b.Table) found = found || holds(day.Stamp.View());
  return found;
}

// The text with every escape (ESC "[", digits and ";", then "m" or "J") taken out.
std::string WithoutEscapes(std::string_view text) {
  std::string kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';')) ++j;
      if (j < text.size() && (text[j] == 'm' || text[j] == 'J')) {
        i = j;
        continue;
      }
    }
    kept += text[i];
  }
  return kept;
}

void CheckFile(const FinishedPage& page) {
  for (const std::string& line : page) QZ_FUZZ_CHECK(line.ends_with("\r\n"));
  std::string contents = PageFileContents(page);
  QZ_FUZZ_CHECK(contents.ends_with("\r\n"));
  for (char c : contents) QZ_FUZZ_CHECK(!IsColourMarker(c));
}

void CheckForms(const Bulletins& b, bool escapes_in_data) {
  CheckFile(b.PlainPage);
  CheckFile(b.AnsiPage);
  if (escapes_in_data) return;  // a literal ESC in a name or stamp could pair with an added escape
  for (std::size_t i = 0; i < kPageLineCount; ++i) {
    std::string_view plain = b.PlainPage[i];
    if (i == 0 && b.ClearText) {
      QZ_FUZZ_CHECK(plain.starts_with("\f"));
      plain.remove_prefix(1);
    }
    QZ_FUZZ_CHECK(!b.ClearAnsi || i != 0 || b.AnsiPage[0].starts_with("\x1b[2J"));
    QZ_FUZZ_CHECK(WithoutEscapes(b.AnsiPage[i]) == plain);
  }
}

void MakeBulletin(Bulletins& b, BulletinKind kind, bool escapes_in_data) {
  ClearPage(b.TextPage);
  DrawBulletin(b.TextPage, kind, b.Data, b.NodeLabel.View(), b.Protocols);
  FinishPages(b.TextPage, b.PlainPage, b.AnsiPage, b.Colours);
  AddClearScreen(b.PlainPage, b.AnsiPage, b.ClearAnsi, b.ClearText);
  CheckForms(b, escapes_in_data);
}

}  // namespace
}  // namespace qz::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qz::fuzz;
  std::array<std::uint8_t, kInputSize> input{};
  std::memcpy(input.data(), data, std::min(size, input.size()));
  auto b = std::make_unique<Bulletins>();
  ReadInput(input, *b);
  bool escapes_in_data = HoldsEscape(*b);
  qz::MakeBulletinData(b->Table, b->Data);
  for (auto kind : {qz::BulletinKind::kCallsPerHour, qz::BulletinKind::kCallsPerDay, qz::BulletinKind::kProtocolUsage,
                    qz::BulletinKind::kSpeedStatistics}) {
    MakeBulletin(*b, kind, escapes_in_data);
  }
  return 0;
}
