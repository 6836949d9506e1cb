/*
 * Returns the arguments after argv[0] unchanged; none when argc is at most 1.
 */
#include "internal/sys/args.hpp"

namespace korvalo::sys {

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace korvalo::sys
