/*
 * Matches the page origin by plain prefix and extracts the request path from it.
 */
#include "internal/shell/page_url.hpp"

namespace korvalo::shell {

bool IsPageUrl(std::string_view url) { return url.starts_with(kPageOrigin); }

std::optional<std::string> PagePath(std::string_view url) {
  if (!IsPageUrl(url)) return std::nullopt;
  std::string_view rest = url.substr(kPageOrigin.size() - 1);  // keeps the '/'
  // When there is no query or fragment, find_first_of returns npos and the whole rest is kept.
  rest = rest.substr(0, rest.find_first_of("?#"));
  return std::string(rest);
}

}  // namespace korvalo::shell
