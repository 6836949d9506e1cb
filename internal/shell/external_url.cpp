#include "internal/shell/external_url.hpp"

#include <string>

namespace korvalo::shell {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

Status CheckExternalUrl(std::string_view url) {
  if (url.empty()) return Fail("no address to open");
  const auto refused = [&] {
    return Fail("only http and https addresses can be opened: " + std::string(url));
  };
  // A space or control character could split the address where the system's
  // handler parses it differently from this check.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return refused();
  }
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return refused();
  }
  // The authority ends at the first '/', '?' or '#'; after any user info its
  // host part must not be empty.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty() || authority.front() == ':') return refused();
  return {};
}

}  // namespace korvalo::shell
