/*
 * Builds temporary file names and reads the process id back out of them. Both directions share the
 * prefix, suffix and digit count, so changing one of these makes files left under the old naming
 * unrecognisable.
 */
#include "platform/temporary_name.h"

#include <charconv>
#include <chrono>

namespace qz {
namespace {

constexpr std::string_view kPrefix = ".qzlogans-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomDigits = 16;

// The counter keeps two calls within one clock tick apart, and the mixing steps map different
// inputs to different results.
std::uint64_t ClockBits() {
  static std::uint64_t counter = 0;
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::uint64_t bits =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^ ++counter;
  bits += 0x9E3779B97F4A7C15ULL;  // splitmix64 finaliser
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ULL;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBULL;
  return bits ^ (bits >> 31);
}

// True for an empty text, so callers check for emptiness themselves.
bool AllOf(std::string_view text, bool (*test)(char)) {
  for (char c : text) {
    if (!test(c)) return false;
  }
  return true;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string NewTemporaryName(std::uint64_t process_id, std::optional<std::uint64_t> random_bits) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t bits = random_bits ? *random_bits : ClockBits();
  std::string name(kPrefix);
  name += std::to_string(process_id);
  name += '-';
  // Lowest four bits first: 0x1A gives "a1" and then fourteen zeros.
  for (std::size_t i = 0; i < kRandomDigits; ++i, bits >>= 4) name += kHex[bits & 15];
  name += kSuffix;
  return name;
}

std::optional<std::uint64_t> TemporaryNameProcess(std::string_view name, TemporaryForms forms,
                                                  std::uint64_t largest_id) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  // The prefix ends in a dash, which the suffix lacks, so the two cannot overlap and the length
  // cannot wrap below zero.
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::string_view process = name.substr(0, dash);
  std::string_view tail = name.substr(dash + 1);
  bool random_form = tail.size() == kRandomDigits && AllOf(tail, IsHexDigit);
  // ".qzlogans-123-07.tmp" has the tail "07" and gives 123 in this form, but nothing under
  // kRandom.
  bool attempt_form =
      forms == TemporaryForms::kRandomOrAttempt && !tail.empty() && tail.size() <= 2 && AllOf(tail, IsDigit);
  if (!(random_form || attempt_form) || process.empty() || !AllOf(process, IsDigit)) return std::nullopt;
  std::uint64_t id = 0;
  auto [end, error] = std::from_chars(process.data(), process.data() + process.size(), id);
  // Digits too many for 64 bits come back as an error. Zero is refused because kill takes it for
  // the caller's process group.
  if (error != std::errc() || end != process.data() + process.size() || id == 0 || id > largest_id) {
    return std::nullopt;
  }
  return id;
}

}  // namespace qz
