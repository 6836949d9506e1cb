# Sourced by the scripts that run the desktop program under Xvfb
# (internal/shell/window_test.sh, bench/startup.sh, bench/lists-scheme.sh).

# Runs the calling script again, with the same arguments, under xvfb-run,
# unless this already is that run (KORVALO_IN_XVFB set). No session bus: a
# bus address that leads nowhere keeps the program off the user's desktop
# settings and keeps GLib from launching a bus that outlives the run.
#   in_xvfb "$0" "$@"
in_xvfb() {
  [ -n "${KORVALO_IN_XVFB:-}" ] && return 0
  exec env -u WAYLAND_DISPLAY KORVALO_IN_XVFB=1 \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/korvalo-xvfb-bus NO_AT_BRIDGE=1 \
    xvfb-run -a -s "-screen 0 1280x800x24" "$@"
}

# Makes throw-away XDG folders (config, data, cache, runtime) and a home
# under DIR and exports them for everything started after.
#   xdg_home DIR
xdg_home() {
  mkdir -p "$1"/{config,data,cache,home,run} && chmod 700 "$1/run"
  export XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" XDG_CACHE_HOME="$1/cache" \
    XDG_RUNTIME_DIR="$1/run" HOME="$1/home"
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
