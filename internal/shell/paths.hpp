#pragma once
// Per-user folders of the XDG base directory layout. An unset, empty or
// relative variable counts as absent and the documented fallback is used.

#include <string>
#include <string_view>

#include "internal/error.hpp"

namespace korvalo::shell {

// $XDG_CONFIG_HOME, else $HOME/.config. Fails with
// "neither $XDG_CONFIG_HOME nor $HOME are defined" when neither is usable.
// On Windows: %APPDATA% (UTF-8), failing with "%AppData% is not defined"
// when it is unset or empty. InstanceDir is there the name of the
// instance's mutex and pipe; the other functions here are not built there.
Result<std::string> UserConfigDir();

// $XDG_DATA_HOME, else $HOME/.local/share.
Result<std::string> UserDataDir();

// $XDG_CACHE_HOME, else $HOME/.cache.
Result<std::string> UserCacheDir();

// The folder of the single-instance lock and socket: $XDG_RUNTIME_DIR/<app_id>,
// else <UserCacheDir>/<app_id>. Not created here.
Result<std::string> InstanceDir(std::string_view app_id);

}  // namespace korvalo::shell
