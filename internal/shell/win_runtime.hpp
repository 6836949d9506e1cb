#pragma once
// The WebView2 runtime as the Windows shell reaches it: WebView2Loader.dll,
// shipped beside korvalo.exe, loaded from the program's folder only, and the
// runtime it finds on the machine. Include after <windows.h>.

#include <WebView2.h>

#include <string>

#include "internal/error.hpp"

namespace korvalo::shell {

using CreateEnvironmentFn = HRESULT(STDAPICALLTYPE*)(
    PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// The loader's entry point, or a failure naming the missing piece.
Result<CreateEnvironmentFn> LoadWebViewLoader();

// The installed runtime's version text, or a failure whose message says
// that the runtime is missing.
Result<std::string> WebViewRuntimeVersion();

}  // namespace korvalo::shell
