#pragma once
// File-name patterns for native file pickers.

#include <string>
#include <string_view>

namespace korvalo::shell {

// Rewrites a glob so that it matches letters in any case: "*.csv" becomes
// "*.[cC][sS][vV]". GTK's patterns are case-sensitive on Linux; the pickers'
// filters are meant as on systems whose file names ignore case. Letters
// already inside a bracket expression are left as they are.
std::string CaseInsensitiveGlob(std::string_view pattern);

}  // namespace korvalo::shell
