/*
 * Resolves per-user folders from XDG variables with $HOME fallbacks: AbsEnv treats any value not
 * starting with '/' as absent, and XdgDir applies the variable-then-HOME order shared by the three
 * user folders. InstanceDir prefers $XDG_RUNTIME_DIR and otherwise builds on UserCacheDir, passing
 * on its error.
 */
#include "internal/shell/paths.hpp"

#include <cstdlib>

namespace korvalo::shell {
namespace {

// An absolute value of the variable, or empty.
std::string AbsEnv(const char* name) {
  const char* v = std::getenv(name);
  // An empty value also fails here, since v[0] is then the terminating NUL.
  if (v == nullptr || v[0] != '/') return {};
  return v;
}

Result<std::string> XdgDir(const char* var, std::string_view home_suffix) {
  if (std::string v = AbsEnv(var); !v.empty()) return v;
  if (std::string home = AbsEnv("HOME"); !home.empty()) {
    return home.append("/").append(home_suffix);
  }
  return Fail(std::string("neither $") + var + " nor $HOME are defined");
}

}  // namespace

Result<std::string> UserConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }
Result<std::string> UserDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
Result<std::string> UserCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }

Result<std::string> InstanceDir(std::string_view app_id) {
  std::string base = AbsEnv("XDG_RUNTIME_DIR");
  if (base.empty()) {
    auto cache = UserCacheDir();
    if (!cache) return std::unexpected(cache.error());
    base = std::move(*cache);
  }
  return base.append("/").append(app_id);
}

}  // namespace korvalo::shell
