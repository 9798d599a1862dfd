/*
 * Passes the arguments after argv[0] to RunProgram and exits with its code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "run/run_driver.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int code = qz::RunProgram(arguments, std::cout);
  std::cout.flush();
  return code;
}
