/*
 * Exposes OpenExternal to the bridge. The URL must pass CheckExternalUrl before the browser sees
 * it, and either failure returns wrapped with "open link".
 */
#include "internal/shell/handler.hpp"

#include "internal/bridge/bind.hpp"
#include "internal/shell/external_url.hpp"

namespace korvalo::shell {

Status Handler::OpenExternal(const std::string& url) {
  Status s = CheckExternalUrl(url);
  if (s) s = browser_->OpenExternal(url);
  if (!s) return std::unexpected(Wrap("open link", s.error()));
  return {};
}

void Handler::Register(bridge::Registry& r) {
  bridge::Binder b(r, "korvalo/internal/shell.Handler.", this);
  b.Bind("OpenExternal", &Handler::OpenExternal);
}

}  // namespace korvalo::shell
