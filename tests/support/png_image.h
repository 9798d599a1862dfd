// Screenshots read back for the tests that look at what a browser showed: a
// PNG file decoded into its pixels. Only what a browser's screenshot holds is
// read, 8 bits per sample, RGB or RGBA, not interlaced; anything else, a bad
// CRC of a chunk or a damaged image stream, fails the decoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::testing {

struct Rgb {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// "#RRGGBB" (capital or small hex digits) as a colour.
Rgb RgbOfCss(std::string_view css);

struct PngImage {
  int Width = 0;
  int Height = 0;
  std::vector<Rgb> Pixels;  // row by row from the top, alpha dropped

  Rgb At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + x]; }
};

// The image in a PNG file's bytes; nothing when they are none of the above.
std::optional<PngImage> DecodePng(std::string_view bytes);

}  // namespace qz::testing
