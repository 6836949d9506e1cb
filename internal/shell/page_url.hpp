#pragma once
// The page's fixed origin in the Windows web view, and the request path of
// a URL on it. The origin is the key of the page's stored preferences:
// never change it.

#include <optional>
#include <string>
#include <string_view>

namespace korvalo::shell {

inline constexpr std::string_view kPageOrigin = "https://korvalo.localhost/";

// True when url is on the page's origin (exactly; no other port, user or
// host that merely starts alike).
bool IsPageUrl(std::string_view url);

// The path of a URL on the page's origin, with its leading '/' and without
// query or fragment ("/" for the origin itself); nullopt for any other URL.
std::optional<std::string> PagePath(std::string_view url);

}  // namespace korvalo::shell
