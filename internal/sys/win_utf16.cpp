/*
 * Converts between the program's UTF-8 text and the UTF-16 that the wide Windows calls take, and
 * builds error values worded by the system. WidePath runs its input through Utf8ToWide, turns
 * separators into backslashes and, for long paths, asks GetFullPathNameW for an absolute form
 * before adding the "\\?\" or "\\?\UNC\" prefix. WinError gets the reason text for an error code
 * from FormatMessageW and turns it back into UTF-8 with WideToUtf8, so errors from these helpers
 * read "op path: reason".
 */
#include "internal/sys/win_utf16.hpp"

#include <windows.h>

#include <climits>

namespace korvalo::sys {
namespace {

// Paths from this length on go through the "\\?\" form. 248, not 260:
// CreateDirectoryW leaves room for an 8.3 file name inside the folder.
constexpr size_t kLongPath = 248;

bool StartsWith(std::wstring_view s, std::wstring_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

Result<std::wstring> Utf8ToWide(std::string_view s) {
  if (s.empty()) return std::wstring();
  // The Win32 conversion calls take an int length, so longer input is refused before the cast.
  if (s.size() > INT_MAX) return std::unexpected(WinError("convert", "text", ERROR_BUFFER_OVERFLOW));
  const int in = static_cast<int>(s.size());
  // With no buffer, the first call only measures. For example, "Jürgen" is 7 bytes and gives n =
  // 6. MB_ERR_INVALID_CHARS makes invalid bytes fail here.
  int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), in, nullptr, 0);
  if (n <= 0) return std::unexpected(WinError("convert", s, ::GetLastError()));
  std::wstring w(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), in, w.data(), n);
  return w;
}

std::string WideToUtf8(std::wstring_view w) {
  // Empty input, oversized input and a failed conversion all give an empty string, so callers
  // cannot tell them apart.
  if (w.empty() || w.size() > INT_MAX) return std::string();
  const int in = static_cast<int>(w.size());
  int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), in, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string s(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), in, s.data(), n, nullptr, nullptr);
  return s;
}

Result<std::wstring> WidePath(std::string_view path) {
  auto w = Utf8ToWide(path);
  // The conversion's message is replaced so that a bad path fails as an "open" error naming the
  // path.
  if (!w) return std::unexpected(WinError("open", path, ERROR_NO_UNICODE_TRANSLATION));
  for (wchar_t& c : *w) {
    if (c == L'/') c = L'\\';
  }
  // Short paths, and paths already in the "\\?\" form, go out with only the separator change.
  if (w->size() < kLongPath || StartsWith(*w, L"\\\\?\\")) return w;
  // The "\\?\" form is taken literally ("." and ".." are names there), so
  // the path is made absolute and tidied first.
  DWORD n = ::GetFullPathNameW(w->c_str(), 0, nullptr, nullptr);
  // If the path cannot be made absolute, the unprefixed form is returned instead of failing.
  if (n == 0) return w;
  std::wstring full(n, L'\0');
  n = ::GetFullPathNameW(w->c_str(), n, full.data(), nullptr);
  // A result of at least full.size() means the needed length changed between the two calls, so the
  // unprefixed form is used.
  if (n == 0 || n >= full.size()) return w;
  full.resize(n);
  // A UNC path "\\server\share\x" becomes "\\?\UNC\server\share\x", with its two leading
  // backslashes dropped.
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

Error WinError(std::string_view op, std::string_view path, unsigned long code) {
  wchar_t* buf = nullptr;
  DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::wstring_view text(buf, buf == nullptr ? 0 : n);
  // Trailing CR, LF and spaces are cut so the reason stays on one line with no final line end.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  std::string reason = text.empty() ? "Windows error " + std::to_string(code) : WideToUtf8(text);
  // FormatMessageW allocated the buffer (FORMAT_MESSAGE_ALLOCATE_BUFFER), and it is freed only
  // after its last use through text.
  if (buf != nullptr) ::LocalFree(buf);
  std::string m;
  // The 3 covers the space and the ": " placed between the parts.
  m.reserve(op.size() + path.size() + reason.size() + 3);
  m.append(op).append(" ").append(path).append(": ").append(reason);
  return Error{std::move(m)};
}

}  // namespace korvalo::sys
