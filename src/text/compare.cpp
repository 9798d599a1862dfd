/*
 * Settles text order by the common prefix first, then by length.
 */
#include "text/compare.h"

#include <algorithm>
#include <cstring>

namespace qz {

int CompareLongText(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  // An empty view may hold a null pointer, which memcmp must not get.
  int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);  // memcmp is unsigned
  if (order != 0) return order;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace qz
