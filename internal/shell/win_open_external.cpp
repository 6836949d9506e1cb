#include "internal/shell/win_open_external.hpp"

#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "internal/sys/win_utf16.hpp"

namespace korvalo::shell {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

Status OpenExternalUrl(std::string_view url) {
  // Only a web link: "file:", a bare path or any other registered scheme
  // would start whatever program the system maps it to.
  bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (!web || !clean) return Fail("open link: only http and https links are opened");
  auto wide = sys::Utf8ToWide(url);
  if (!wide) return FailWrapped("open link", wide.error());
  auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32; anything else becomes an error carrying
  // the last system error code.
  if (result <= 32) {
    return std::unexpected(sys::WinError("open link", url, ::GetLastError()));
  }
  return {};
}

namespace {

class WinBrowser final : public platform::Browser {
 public:
  Status OpenExternal(std::string_view url) override { return OpenExternalUrl(url); }
};

}  // namespace

std::unique_ptr<platform::Browser> NewWinBrowser() { return std::make_unique<WinBrowser>(); }

}  // namespace korvalo::shell
