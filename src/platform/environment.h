// The process environment: one variable looked up by its name in capitals.
#pragma once

#include <string>
#include <string_view>

namespace qz {

// The value, or the empty text when the variable is not set.
std::string ReadEnvironment(std::string_view name);

}  // namespace qz
