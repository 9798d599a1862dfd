// The local clock on Windows (platform/local_clock.h), where the C run time's
// reentrant call is localtime_s.
#include "platform/local_clock.h"

namespace qz {

std::tm LocalTimeOf(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

}  // namespace qz
