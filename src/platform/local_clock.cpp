/*
 * Converts through localtime_r, which fills the caller's own struct, not a shared one.
 */
#include "platform/local_clock.h"

namespace qz {

std::tm LocalTimeOf(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

}  // namespace qz
