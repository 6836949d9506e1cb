/*
 * Reaches WebView2Loader.dll at run time through one cached module handle. Entry looks functions
 * up by name in that handle, giving both the environment factory and the runtime-version query.
 * RequireWebViewRuntime asks for the version; on failure it shows a message box, then returns the
 * wrapped error.
 */
#include <windows.h>
// A Win32 macro that would rename Shell::CreateWindow.
#undef CreateWindow
// After windows.h:
#include "internal/shell/win_runtime.hpp"

#include "internal/shell/shell.hpp"
#include "internal/sys/log.hpp"
#include "internal/sys/win_utf16.hpp"

namespace korvalo::shell {
namespace {

constexpr const wchar_t* kMissingRuntimeTitle = L"Korvalo";
constexpr const wchar_t* kMissingRuntimeText =
    L"Korvalo needs the Microsoft Edge WebView2 Runtime, which is not installed on this "
    L"computer.\n\n"
    L"Install the Evergreen WebView2 Runtime from Microsoft "
    L"(https://developer.microsoft.com/microsoft-edge/webview2/), then start Korvalo again.";

using VersionFn = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

// Loaded once, from the program's own folder (never the working folder or
// PATH, where a planted copy could sit), and kept for the process's life.
HMODULE Loader() {
  // A function-local static is initialised once, even when first calls overlap; a failed load
  // stays null, and every later call fails without retrying.
  static HMODULE module = ::LoadLibraryExW(
      L"WebView2Loader.dll", nullptr,
      LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module;
}

template <typename Fn>
Result<Fn> Entry(const char* name) {
  HMODULE module = Loader();
  if (module == nullptr) {
    return std::unexpected(
        sys::WinError("load", "WebView2Loader.dll", ::GetLastError()));
  }
  FARPROC proc = ::GetProcAddress(module, name);
  if (proc == nullptr) {
    return std::unexpected(sys::WinError("find", name, ::GetLastError()));
  }
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

}  // namespace

Result<CreateEnvironmentFn> LoadWebViewLoader() {
  return Entry<CreateEnvironmentFn>("CreateCoreWebView2EnvironmentWithOptions");
}

Result<std::string> WebViewRuntimeVersion() {
  auto version = Entry<VersionFn>("GetAvailableCoreWebView2BrowserVersionString");
  if (!version) return std::unexpected(version.error());
  LPWSTR text = nullptr;
  HRESULT hr = (*version)(nullptr, &text);
  // A success that returns no text also counts as no runtime. The callee allocates the text with
  // the COM allocator, so each path frees it with CoTaskMemFree.
  if (FAILED(hr) || text == nullptr) {
    if (text != nullptr) ::CoTaskMemFree(text);
    return Fail("the Microsoft Edge WebView2 Runtime is not installed");
  }
  std::string out = sys::WideToUtf8(text);
  ::CoTaskMemFree(text);
  return out;
}

Status RequireWebViewRuntime() {
  auto version = WebViewRuntimeVersion();
  // Any failure, from loading the DLL to the query itself, ends in the same box. The box has no
  // owner window, so it is forced topmost and to the foreground.
  if (version) return {};
  ::MessageBoxW(nullptr, kMissingRuntimeText, kMissingRuntimeTitle,
                MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
  return FailWrapped("start web view", version.error());
}

}  // namespace korvalo::shell
