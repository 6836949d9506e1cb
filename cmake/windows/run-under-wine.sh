#!/usr/bin/env bash
# Runs a Windows program under Wine in a throw-away Wine prefix (made here,
# removed at the end with its wineserver), and exits with the program's code.
#   run-under-wine.sh PROGRAM.exe [ARGS...]
set -euo pipefail
WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/korvalo-wine.XXXXXX")"
export WINEPREFIX
# No debug channels; no Mono or Gecko set-up (nothing here uses .NET or HTML).
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# The prefix is made before the program starts, so its set-up messages do not
# mix with the program's output.
wineboot --init >/dev/null 2>&1 || true
wineserver -w 2>/dev/null || true
rc=0
wine "$@" || rc=$?
exit "$rc"
