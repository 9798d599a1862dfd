/*
 * Turns a text into a signed integer. Two-character decimal texts are answered at once; the rest
 * step over blanks, a sign and a "$" in turn, then gather digits in an unsigned magnitude. The
 * sign is applied last.
 */
#include "text/number.h"

namespace qz {
namespace {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value;
}

}  // namespace

bool ConvertNumber(std::string_view text, std::int64_t& value) {
  // The forms of the log's two-character fields ("dd", " d") come first.
  if (text.size() == 2 && text[1] >= '0' && text[1] <= '9') {
    if (text[0] >= '0' && text[0] <= '9') {
      value = (text[0] - '0') * 10 + (text[1] - '0');
      return true;
    }
    if (text[0] == ' ') {
      value = text[1] - '0';
      return true;
    }
  }
  // The failing returns below rely on this 0.
  value = 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return false;  // a sign or "$" needs at least one digit

  std::uint64_t magnitude = 0;
  const auto ceiling = static_cast<std::uint64_t>(kNumberCeiling);
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) return false;
    // Dividing instead of multiplying keeps the test itself from overflowing: 461168601842738790
    // takes a 4 and lands exactly on the ceiling, while a 5 is held there. Once held it stays
    // held, yet the loop runs on to catch a bad character.
    magnitude = magnitude > (ceiling - static_cast<unsigned>(digit)) / static_cast<unsigned>(base)
                    ? ceiling
                    : magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

}  // namespace qz
