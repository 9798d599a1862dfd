/*
 * Turns the bytes of a PNG file into RGB pixels. DecodePng walks the chunks up to IEND, checking
 * each CRC, and joins the image data; the header then fixes the exact size the inflated data must
 * have. Row filters are undone in place before the pixels are copied out, because each row is
 * stored relative to its neighbours. A failure at any of these stages gives an empty result and no
 * partial image.
 */
#include "support/png_image.h"

#include <zlib.h>

#include <cstdlib>

namespace qz::testing {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";

// The caller makes sure that four bytes exist at `at`. The cast through unsigned char keeps bytes
// from 0x80 up from being sign-extended; 00 00 01 2C gives 300.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

struct Header {
  int Width = 0;
  int Height = 0;
  int Channels = 0;  // 3 for RGB, 4 for RGBA
};

// The IHDR chunk's data, when it is a form this reader takes.
std::optional<Header> ReadHeader(std::string_view data) {
  if (data.size() != 13) return std::nullopt;
  Header header{static_cast<int>(BigEndian32(data, 0)), static_cast<int>(BigEndian32(data, 4)), 0};
  unsigned char depth = static_cast<unsigned char>(data[8]);
  unsigned char colour = static_cast<unsigned char>(data[9]);
  bool plain = data[10] == 0 && data[11] == 0 && data[12] == 0;  // deflate, adaptive filters, no interlace
  if (depth != 8 || !plain || (colour != 2 && colour != 6)) return std::nullopt;
  // A size of 2^31 or more has turned negative in the cast to int, so the test for <= 0 refuses it
  // too.
  if (header.Width <= 0 || header.Height <= 0 || header.Width > 100000 || header.Height > 100000) return std::nullopt;
  header.Channels = colour == 2 ? 3 : 4;
  return header;
}

// The buffer holds exactly `expected` bytes, so a longer stream fails in uncompress and a shorter
// one shows in `size`. A 2 by 2 RGB image needs (6 + 1) * 2 = 14.
std::optional<std::string> Inflate(const std::string& compressed, std::size_t expected) {
  std::string raw(expected, '\0');
  uLongf size = static_cast<uLongf>(expected);
  int status = uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                          reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size()));
  if (status != Z_OK || size != expected) return std::nullopt;
  return raw;
}

// Picks the neighbour nearest to left + up - up_left. For 10, 20 and 12 the estimate is 18, the
// distances are 8, 2 and 6, and the result is 20. Ties go to left, then up; another order would
// restore different bytes than were encoded.
int Paeth(int left, int up, int up_left) {
  int estimate = left + up - up_left;
  int to_left = std::abs(estimate - left);
  int to_up = std::abs(estimate - up);
  int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// What a row's filter took from each byte: the byte to its left, the one
// above, their mean, or the Paeth guess from those and the one above left.
int Predictor(unsigned char filter, int left, int up, int up_left) {
  switch (filter) {
    case 1:
      return left;
    case 2:
      return up;
    case 3:
      // The sum is an int, so it can reach 510 without wrapping before it is halved.
      return (left + up) / 2;
    case 4:
      return Paeth(left, up, up_left);
    default:
      // Filter 0 stores bytes unchanged; Unfilter has already refused numbers above 4.
      return 0;
  }
}

// Undoes each row's filter in place; false for an unknown filter.
bool Unfilter(std::string& raw, const Header& header) {
  std::size_t stride = static_cast<std::size_t>(header.Width) * static_cast<std::size_t>(header.Channels);
  std::size_t channels = static_cast<std::size_t>(header.Channels);
  for (std::size_t row = 0; row < static_cast<std::size_t>(header.Height); ++row) {
    // Rows lie stride + 1 apart, as a filter byte precedes the samples of each.
    unsigned char* line = reinterpret_cast<unsigned char*>(raw.data()) + row * (stride + 1);
    const unsigned char* above = row == 0 ? nullptr : line - (stride + 1);
    unsigned char filter = line[0];
    if (filter > 4) return false;
    // Going left to right and top to bottom matters: the predictor needs neighbours that are
    // already restored.
    for (std::size_t i = 1; i <= stride; ++i) {
      // Index 0 is the filter byte, so the first pixel takes 1 to `channels` and has 0 as its left
      // neighbour. In RGB, byte 4 looks back to byte 1, the same colour one pixel earlier.
      int left = i > channels ? line[i - channels] : 0;
      int up = above ? above[i] : 0;
      int up_left = above && i > channels ? above[i - channels] : 0;
      // The sum wraps modulo 256, as the filter's subtraction did: 200 + 100 gives 44.
      line[i] = static_cast<unsigned char>(line[i] + Predictor(filter, left, up, up_left));
    }
  }
  return true;
}

}  // namespace

// Position 0 is the "#", so "#FF8000" gives 255, 128, 0. A text under five characters makes substr
// throw.
Rgb RgbOfCss(std::string_view css) {
  auto part = [&](std::size_t at) {
    return static_cast<std::uint8_t>(std::strtoul(std::string(css.substr(at, 2)).c_str(), nullptr, 16));
  };
  return Rgb{part(1), part(3), part(5)};
}

std::optional<PngImage> DecodePng(std::string_view bytes) {
  if (bytes.substr(0, kSignature.size()) != kSignature) return std::nullopt;
  std::optional<Header> header;
  std::string compressed;
  // Twelve bytes are the least a chunk takes: length, type and CRC, four each, around empty data.
  for (std::size_t at = kSignature.size(); at + 12 <= bytes.size();) {
    std::size_t length = BigEndian32(bytes, at);
    if (length > bytes.size() - at - 12) return std::nullopt;
    std::string_view type = bytes.substr(at + 4, 4);
    std::string_view data = bytes.substr(at + 8, length);
    // The CRC covers the type and the data but not the length field.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), static_cast<uInt>(length + 4));
    if (crc != BigEndian32(bytes, at + 8 + length)) return std::nullopt;
    if (type == "IHDR") header = ReadHeader(data);
    // The compressed stream may be split anywhere between IDAT chunks, so it is inflated only once
    // joined.
    if (type == "IDAT") compressed += data;
    if (type == "IEND") break;
    at += length + 12;
  }
  // Reached both without an IHDR chunk and with one that ReadHeader refused.
  if (!header) return std::nullopt;
  std::size_t stride = static_cast<std::size_t>(header->Width) * static_cast<std::size_t>(header->Channels);
  std::optional<std::string> raw = Inflate(compressed, (stride + 1) * static_cast<std::size_t>(header->Height));
  if (!raw || !Unfilter(*raw, *header)) return std::nullopt;
  PngImage image{header->Width, header->Height, {}};
  image.Pixels.reserve(static_cast<std::size_t>(header->Width) * static_cast<std::size_t>(header->Height));
  for (std::size_t row = 0; row < static_cast<std::size_t>(header->Height); ++row) {
    const char* line = raw->data() + row * (stride + 1) + 1;
    for (std::size_t x = 0; x < static_cast<std::size_t>(header->Width); ++x) {
      const char* pixel = line + x * static_cast<std::size_t>(header->Channels);
      image.Pixels.push_back(Rgb{static_cast<std::uint8_t>(pixel[0]), static_cast<std::uint8_t>(pixel[1]),
                                 static_cast<std::uint8_t>(pixel[2])});
    }
  }
  return image;
}

}  // namespace qz::testing
