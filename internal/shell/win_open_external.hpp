#pragma once
// Opens a link of the page in the user's browser on Windows.

#include <memory>
#include <string_view>

#include "internal/error.hpp"
#include "internal/platform/browser.hpp"

namespace korvalo::shell {

// Hands url to the system's handler for http and https links
// (ShellExecuteW). Refuses any other scheme, and text that is not valid
// UTF-8, with a message naming it; never opens a file or a program.
Status OpenExternalUrl(std::string_view url);

// The user's browser on Windows, over OpenExternalUrl. Thread-safe.
std::unique_ptr<platform::Browser> NewWinBrowser();

}  // namespace korvalo::shell
