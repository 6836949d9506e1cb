/*
 * Adapts GIO's launch of the default handler for an address to platform::Browser. Success gives an
 * empty Status; failure gives a Fail with GIO's message, or a fixed text when GIO sets none.
 */
#include "internal/shell/gtk_browser.hpp"

#include <gio/gio.h>

#include <string>

namespace korvalo::shell {

namespace {

class GioBrowser final : public platform::Browser {
 public:
  Status OpenExternal(std::string_view url) override {
    // Copied because the C call needs a NUL-terminated string, which a string_view does not
    // promise.
    const std::string address(url);
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return {};
    std::string message = error != nullptr ? error->message : "the address could not be opened";
    g_clear_error(&error);
    return Fail(std::move(message));
  }
};

}  // namespace

std::unique_ptr<platform::Browser> NewGtkBrowser() { return std::make_unique<GioBrowser>(); }

}  // namespace korvalo::shell
