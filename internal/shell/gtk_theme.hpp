#pragma once
// The desktop's dark preference for GTK 3, which ignores the desktop-wide
// color-scheme setting on its own.

namespace korvalo::shell {

// Reads the preference (the settings portal's org.freedesktop.appearance
// color-scheme, else org.gnome.desktop.interface color-scheme when that
// schema is installed), applies it to gtk-application-prefer-dark-theme and
// keeps it applied when it changes. Never starts a session bus.
// REQUIRES: GTK initialised; GUI thread. Lives until process exit.
void FollowDesktopColorScheme();

}  // namespace korvalo::shell
