// Bounded texts: a text of at most N characters that silently keeps only its
// first N characters whenever more is assigned, appended or inserted. Every
// width of the system's records is one of these, so no width can be forgotten.
// Columns are 1-based character positions, as the host's files count them.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace qz {

// Copies a short run of at most N bytes in 16-, 8- or 4-byte steps, the last
// step overlapping the one before; log lines are short, and a general copy
// costs more to start. Steps wider than N are never taken, and no step reads
// or writes outside the `count` bytes; g++ cannot always see that for a short
// literal when sanitizers change its optimisation, hence the two warnings off.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
template <std::size_t N>
void CopyShort(char* to, const char* from, std::size_t count) {
  if constexpr (N >= 16) {
    if (count >= 16) {
      for (std::size_t done = 0; done + 16 < count; done += 16) std::memcpy(to + done, from + done, 16);
      std::memcpy(to + count - 16, from + count - 16, 16);
      return;
    }
  }
  if constexpr (N >= 8) {
    if (count >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + count - 8, from + count - 8, 8);
      return;
    }
  }
  if constexpr (N >= 4) {
    if (count >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + count - 4, from + count - 4, 4);
      return;
    }
  }
  if (count != 0) {  // 1 to 3 bytes: the first, the middle and the last
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <std::size_t N>
class BoundedText {
  static_assert(N > 0 && N <= 255, "texts hold at most 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr BoundedText() = default;
  // Implicit on purpose: assigning a longer text cuts it, as every record expects.
  BoundedText(std::string_view text) { Assign(text); }    // NOLINT(google-explicit-constructor)
  BoundedText(const char* text) { Assign(text); }         // NOLINT(google-explicit-constructor)
  BoundedText(const std::string& text) { Assign(text); }  // NOLINT(google-explicit-constructor)
  BoundedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  BoundedText& operator=(const char* text) { return *this = std::string_view(text); }
  BoundedText& operator=(const std::string& text) { return *this = std::string_view(text); }

  void Assign(std::string_view text) {
    length_ = static_cast<unsigned char>(std::min(text.size(), N));
    CopyShort<N>(chars_.data(), text.data(), length_);
  }

  std::string_view View() const { return {chars_.data(), length_}; }
  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }

  // The character at a 1-based column that must lie within the text.
  char At(std::size_t column) const {
    assert(column >= 1 && column <= length_);
    return chars_[column - 1];
  }
  void SetAt(std::size_t column, char c) {
    assert(column >= 1 && column <= length_);
    chars_[column - 1] = c;
  }

  void Append(std::string_view text) { InsertAt(length_ + 1, text); }

  // Inserts in front of the character at the column; a column past the end
  // appends. Whatever is pushed beyond N characters is lost.
  void InsertAt(std::size_t column, std::string_view text) {
    std::size_t at = std::min(column == 0 ? 0 : column - 1, std::size_t{length_});
    std::size_t moved = std::min(std::size_t{length_} - at, N - std::min(N, at + text.size()));
    std::size_t kept = std::min(text.size(), N - at);
    std::memmove(chars_.data() + at + kept, chars_.data() + at, moved);
    if (kept != 0) std::memcpy(chars_.data() + at, text.data(), kept);
    length_ = static_cast<unsigned char>(at + kept + moved);
  }

  friend bool operator==(const BoundedText& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const BoundedText& a, const char* b) { return a.View() == std::string_view(b); }
  friend bool operator==(const BoundedText& a, const std::string& b) { return a.View() == std::string_view(b); }
  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.View() == b.View(); }

 private:
  std::array<char, N> chars_{};
  unsigned char length_ = 0;
};

}  // namespace qz
