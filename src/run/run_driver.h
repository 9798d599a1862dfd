// The run driver: one straight pass from the banner to the exit code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qz {

// Runs the whole tool with the arguments (the program name not among them),
// printing to `out`, and returns the exit code.
int RunProgram(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace qz
