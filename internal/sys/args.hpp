#pragma once
// The program's command-line arguments as UTF-8.

#include <string>
#include <vector>

namespace korvalo::sys {

// The arguments after the program's name, in UTF-8. On Windows they are read
// from the wide command line, since argv there is in the ANSI code page and
// would lose a path such as "C:\Users\山田"; elsewhere argv is taken as is.
std::vector<std::string> CommandLineArgs(int argc, char** argv);

}  // namespace korvalo::sys
