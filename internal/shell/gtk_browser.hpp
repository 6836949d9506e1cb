#pragma once
// The user's browser on Linux: GIO's default handler for the address's scheme.

#include <memory>

#include "internal/platform/browser.hpp"

namespace korvalo::shell {

// Opens addresses with g_app_info_launch_default_for_uri, from the calling
// thread (GIO's launching needs no GTK state). Thread-safe.
std::unique_ptr<platform::Browser> NewGtkBrowser();

}  // namespace korvalo::shell
