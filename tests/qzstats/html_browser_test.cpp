// The page of qzstats --html as a visitor sees it, in a real browser:
// headless Chromium loads the file, once for a screenshot and once for the
// document it built. The screenshot shows the title in pair 1's colours and
// the chart's bars in pair 3's foreground, each as tall as its share of the
// busiest month; the document's bulletins read as the bulletin files of a
// run over the same statistics file. Expected colours come from the PC
// palette and the fixture's colour numbers, heights from its calls, places
// from the page's fixed layout: title rows 0 to 47, the chart's bars
// standing on row 324 (their base, the first row below them), 200 rows at
// the most, month i's column of 56 pixels starting at x = 16 + 56 i.
// Without Chromium (or in an emulated build) the test is skipped.
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/host_fixture.h"
#include "support/png_image.h"
#include "support/stats_file_bytes.h"

namespace qz::testing {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";

// The fixture's colours (StandardConfig with WB 1 and OF 12).
const Rgb kTitleForeground = RgbOfCss("#55FFFF");  // WF 11, bright cyan
const Rgb kTitleBackground = RgbOfCss("#0000AA");  // WB 1, blue
const Rgb kBar = RgbOfCss("#FF5555");              // OF 12, bright red
const Rgb kPageBackground = RgbOfCss("#000000");   // BG 0

constexpr int kBarBase = 324;
constexpr int kColumnLeft = 16;
constexpr int kColumnPitch = 56;

// Three months: October 120 calls, November 40 + 20, December 10 + 20; so
// bars of 200, 100 and 50 rows. One file sent with protocol 2 (a download),
// named "A<B&C" so that the text's escaping shows.
StatsImageBytes ChartFile() {
  StatsImageBytes image;
  image.Stamp(20, "10-31 20:00").Hour(20, 20, 120).Speed(20, 2, 120);
  image.Stamp(21, "11-29 10:00").Hour(21, 10, 40).Speed(21, 4, 40);
  image.Stamp(22, "11-30 10:00").Hour(22, 10, 20).Speed(22, 4, 20).Sent(22, 2, 1);
  image.Stamp(23, "12-01 10:00").Hour(23, 10, 10).Speed(23, 7, 10);
  image.Stamp(24, "12-02 10:00").Hour(24, 10, 20).Speed(24, 7, 20);
  return image;
}

// The text of an element's serialised content: tags dropped, the entities
// the serialiser writes turned back.
std::string TextOf(std::string html) {
  std::string text;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      i = html.find('>', i);
      continue;
    }
    text += html[i];
  }
  const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\u00A0"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

// The text of each "pre" block of the document, in order.
std::vector<std::string> PreformattedTexts(const std::string& document) {
  std::vector<std::string> texts;
  for (std::size_t at = document.find("<pre"); at != std::string::npos; at = document.find("<pre", at)) {
    std::size_t start = document.find('>', at) + 1;
    std::size_t end = document.find("</pre>", start);
    texts.push_back(TextOf(document.substr(start, end - start)));
    at = end;
  }
  return texts;
}

// A plain bulletin file as its page shows it: code page 437 as UTF-8 (by
// glibc's iconv), the chart's arrow (byte 24) as the PC screen draws it,
// lines ended by LF, without the empty line after the banner.
std::string AsShown(const TempDir& host, const std::string& file) {
  RunResult converted = RunCommand({"/usr/bin/iconv", "-f", "CP437", "-t", "UTF-8", host.PathOf(file)}, {}, "/");
  std::string text;
  for (char c : converted.Output) {
    if (c == '\x18') {
      text += "\u2191";
    } else if (c != '\r') {
      text += c;
    }
  }
  return text.substr(0, text.size() - 1);
}

class HtmlBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(QZ_EMULATOR) != "") GTEST_SKIP() << "the browser runs natively, not under the emulator";
    if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "no Chromium at " << kChromium;
    host_.Write("QZ.CNF", StandardConfig({{"WB", "1"}, {"OF", "12"}, {"E1", "C:\\QZ\\DSZ  A<B&C"}}));
    host_.Write("QZLOGDTA.1", ChartFile().Bytes());
    host_.Write("QZ.LOG", "");
    host_.MakeDir("www");
  }

  // Chromium with a home and profile of its own, its output caught.
  RunResult Chromium(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {kChromium, "--headless", "--no-sandbox", "--disable-gpu",
                                        "--user-data-dir=" + profile_.PathOf("profile")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back("file://" + host_.PathOf("www/index.html"));
    return RunCommand(command, {{"HOME", profile_.Path()}}, profile_.Path(), true);
  }

  TempDir host_;
  TempDir profile_;
};

TEST_F(HtmlBrowserTest, AVisitorSeesTheBulletinsTheTitleAndTheBarsInProportion) {
  // A run over an empty log writes the bulletins of the table as it lies.
  RunResult run = RunInHost(host_, {"/U:1", "/D:2", "/P:3", "/S:4"});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  using namespace std::chrono;
  const sys_seconds last_run = sys_days{year{2026} / 12 / 5} + hours{10} + minutes{30};
  std::filesystem::last_write_time(host_.PathOf("QZLOGDTA.1"), file_clock::from_sys(last_run));

  std::vector<std::string> command = ProgramCommand(QZ_STATS_BINARY);
  command.insert(command.end(), {"--html", "www"});
  RunResult page = RunCommand(command, {{"QZPATH", host_.Path()}, {"TZ", "UTC"}}, host_.Path(), true);
  ASSERT_EQ(page.ExitCode, 0) << page.Errors;

  std::string screenshot = profile_.PathOf("page.png");
  RunResult shot = Chromium(
      {"--hide-scrollbars", "--force-device-scale-factor=1", "--window-size=800,400", "--screenshot=" + screenshot});
  ASSERT_TRUE(profile_.Exists("page.png")) << shot.Errors;
  std::optional<PngImage> image = DecodePng(profile_.Read("page.png"));
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->Width, 800);
  ASSERT_EQ(image->Height, 400);

  EXPECT_EQ(image->At(2, 2), kTitleBackground);
  EXPECT_EQ(image->At(2, 47), kTitleBackground);
  EXPECT_EQ(image->At(2, 48), kPageBackground);
  int title_glyph_pixels = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 800; ++x) title_glyph_pixels += image->At(x, y) == kTitleForeground;
  }
  EXPECT_GT(title_glyph_pixels, 200);

  const int heights[] = {200, 100, 50};
  for (int month = 0; month < 3; ++month) {
    SCOPED_TRACE(month);
    int x = kColumnLeft + month * kColumnPitch + kColumnPitch / 2;
    int bar_rows = 0;
    for (int y = 0; y < 400; ++y) bar_rows += image->At(x, y) == kBar;
    EXPECT_EQ(bar_rows, heights[month]);
    EXPECT_EQ(image->At(x, kBarBase - 1), kBar);
    EXPECT_EQ(image->At(x, kBarBase - heights[month]), kBar);
    EXPECT_NE(image->At(x, kBarBase), kBar);
  }

  RunResult dom = Chromium({"--dump-dom"});
  std::vector<std::string> bulletins = PreformattedTexts(dom.Output);
  ASSERT_EQ(bulletins.size(), 4u) << dom.Output;
  for (int number = 1; number <= 4; ++number) EXPECT_EQ(bulletins[number - 1], AsShown(host_, std::to_string(number)));
  EXPECT_EQ(bulletins[0].substr(0, bulletins[0].find('\n')),
            "Node: MAIN, Calls per hour from 31st October to 2nd December at 10:00. ");
  EXPECT_NE(bulletins[2].find("\nA<B&C       :\u2593 0/1 \n"), std::string::npos) << bulletins[2];
  EXPECT_NE(TextOf(dom.Output).find("Last run: 2026-12-05 10:30"), std::string::npos);
  EXPECT_NE(dom.Output.find("<title>Statistics of node MAIN</title>"), std::string::npos);
}

}  // namespace
}  // namespace qz::testing
