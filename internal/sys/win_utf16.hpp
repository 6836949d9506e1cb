#pragma once
// Windows only: the program's text is UTF-8; the system's wide calls take
// UTF-16. These two helpers are the only place where one becomes the other.

#include <string>
#include <string_view>

#include "internal/error.hpp"

namespace korvalo::sys {

// UTF-16 for the UTF-8 text s. Fails with the system's message when s is
// not valid UTF-8 (nothing is replaced, so a path never silently changes).
Result<std::wstring> Utf8ToWide(std::string_view s);

// UTF-8 for the UTF-16 text w; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view w);

// A path for the wide file calls: '/' turned into '\', and an absolute path
// long enough to meet the 260-character limit made absolute in the "\\?\"
// form, which has no such limit. Fails like Utf8ToWide.
Result<std::wstring> WidePath(std::string_view path);

// "op path: message" with the system's message for the Windows error code
// (FormatMessageW, its line end removed), as in "open C:\a.csv: The system
// cannot find the file specified."
Error WinError(std::string_view op, std::string_view path, unsigned long code);

}  // namespace korvalo::sys
