#pragma once
// Handler: the bound operation OpenExternal, which opens an http or https
// address in the user's browser (the window itself never leaves the page).

#include <string>

#include "internal/bridge/registry.hpp"
#include "internal/error.hpp"
#include "internal/platform/browser.hpp"

namespace korvalo::shell {

class Handler {
 public:
  // REQUIRES: browser outlives the Handler. Thread-safe as far as browser is.
  explicit Handler(platform::Browser& browser) : browser_(&browser) {}

  // Refuses anything CheckExternalUrl refuses (its message, "open link: "
  // before it) without asking the browser; otherwise hands url to it and
  // fails with "open link: " and the system's message if that fails.
  Status OpenExternal(const std::string& url);

  // Binds the operation as "korvalo/internal/shell.Handler.OpenExternal".
  void Register(bridge::Registry& r);

 private:
  platform::Browser* browser_;
};

}  // namespace korvalo::shell
