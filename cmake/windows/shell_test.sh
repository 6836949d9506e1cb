#!/usr/bin/env bash
# The Windows shell's tier under Wine in Xvfb, in a Wine prefix made for the
# run: the program file's identity read back, the single instance's
# hand-over between real processes, the error box of a machine without the
# WebView2 runtime (screenshot in OUT_DIR), and the installer's silent
# install and uninstall.
#   shell_test.sh PROBE.exe KORVALO.exe SETUP.exe OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../scripts/xvfb-home.sh
source "$here/../../scripts/xvfb-home.sh"
in_xvfb "$0" "$@"

probe="$(realpath "$1")"
korvalo="$(realpath "$2")"
setup="$(realpath "$3")"
out="$4"
mkdir -p "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/korvalo-shell-test.XXXXXX")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
holder=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wineboot --init >/dev/null 2>&1 || true
wineserver -w

passed=0
failed=0
check() {  # check NAME COMMAND...
  local name="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAIL: $name"
  fi
}
winpath() { local p="${1//\//\\}"; echo "Z:$p"; }
# wait_for SECONDS COMMAND...: until COMMAND succeeds.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.2
  done
}
count() { grep -cF -- "$1" "$2" || true; }

echo "== the program file's identity"
wine "$probe" resources "$(winpath "$korvalo")" | tr -d '\r' >"$work/resources.txt"
for line in "ProductName=Korvalo" "ProductVersion=1.1.0" \
  "FileDescription=Offline job application & freelance lead tracker" "icon=yes"; do
  check "version record: $line" grep -qxF "$line" "$work/resources.txt"
done
for fragment in '>PerMonitorV2</dpiAwareness>' '>true</dpiAware>' 'level="asInvoker"' \
  'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'; do
  check "manifest: $fragment" grep -qF "$fragment" "$work/resources.txt"
done

echo "== the single instance's hand-over"
app="app.korvalo.ShellTest$$"
log="$work/holder.err"
wine "$probe" hold "$app" "$(winpath "$work/stop")" >"$work/holder.out" 2>"$log" &
holder=$!
check "the first process holds the instance" wait_for 60 grep -q holding "$work/holder.out"
rc=0
wine "$probe" claim "$app" --open "two words" >/dev/null 2>&1 || rc=$?
check "a second process is handed over and ends with status 0 (got $rc)" test "$rc" = 0
line='second instance launch attempted, args: [korvalo.exe --open two words]'
check "the holder logs the launch once" wait_for 10 test "$(count "$line" "$log")" = 1

# Hostile hand-overs: a line past 1 MiB, nesting deeper than the bridge
# reads, a wrong shape. Each is refused with one log line, no ack.
head -c $((1024 * 1024 + 10)) /dev/zero | tr '\0' 'a' >"$work/long.txt"
{ head -c 100000 /dev/zero | tr '\0' '['; echo; } >"$work/deep.txt"
echo '{"cwd": 1, "argv": []}' >"$work/shape.txt"
for hostile in long deep shape; do
  reply="$(wine "$probe" raw "$app" "$(winpath "$work/$hostile.txt")" 2>/dev/null | tr -d '\r')"
  check "$hostile hand-over: no acknowledgement" test "$reply" = "reply []"
done
check "three refusals logged" \
  wait_for 10 test "$(count 'instance pipe: ignored a malformed hand-over: ' "$log")" = 3
check "no launch logged for them" test "$(count 'second instance launch attempted' "$log")" = 1
rc=0
wine "$probe" claim "$app" after >/dev/null 2>&1 || rc=$?
check "the holder still serves hand-overs (status $rc)" test "$rc" = 0
check "and logs them" wait_for 10 test "$(count 'args: [korvalo.exe after]' "$log")" = 1
touch "$work/stop"
rc=0
wait "$holder" || rc=$?
holder=""
check "the holder releases and ends with status 0 (got $rc)" test "$rc" = 0
rc=0
wine "$probe" claim "$app" >/dev/null 2>&1 || rc=$?
check "once released, the next process is the first instance (status $rc)" test "$rc" = 3
wineserver -w

echo "== without the WebView2 runtime"
wine "$korvalo" >"$work/korvalo.out" 2>"$work/korvalo.err" &
kpid=$!
box=""
find_box() { box="$(xdotool search --onlyvisible --name '^Korvalo$' 2>/dev/null | head -1)"; [ -n "$box" ]; }
check "an error box is shown" wait_for 90 find_box
sleep 1
import -window root "$out/missing-runtime.png" || true
check "the program still runs while the box is open" kill -0 "$kpid"
# No window manager here: focus the box itself, then press its OK button's key.
if [ -n "$box" ]; then
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers Return 2>/dev/null || true
fi
rc=0
wait "$kpid" || rc=$?
check "it ends with status 1 once the box is closed (got $rc)" test "$rc" = 1
tr -d '\r' <"$work/korvalo.err" >"$work/korvalo.log"
check "one log line, saying what is missing" \
  grep -qE '^[0-9/]{10} [0-9:]{8} start web view: the Microsoft Edge WebView2 Runtime is not installed$' \
  "$work/korvalo.log"
check "and nothing more" test "$(wc -l <"$work/korvalo.log")" = 1
user_dir="$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)"
check "no database or web view profile made" \
  test ! -e "$user_dir/AppData/Roaming/korvalo" -a ! -e "$user_dir/AppData/Roaming/korvalo.exe"
wineserver -w

echo "== the installer"
inst="$user_dir/AppData/Local/Programs/Korvalo"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvalo'
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Korvalo.lnk"
mkdir -p "$user_dir/AppData/Roaming/korvalo"
printf 'the user database\n' >"$user_dir/AppData/Roaming/korvalo/korvalo.db"
before="$(sha256sum <"$user_dir/AppData/Roaming/korvalo/korvalo.db")"
rc=0
wine "$setup" /S || rc=$?
wineserver -w
check "the silent install ends with status 0 (got $rc)" test "$rc" = 0
check "korvalo.exe installed as built" cmp -s "$korvalo" "$inst/korvalo.exe"
check "WebView2Loader.dll beside it" test -f "$inst/WebView2Loader.dll"
check "the Start-menu shortcut" test -f "$shortcut"
wine reg query "$key" >"$work/reg.txt" 2>/dev/null || true
tr -d '\r' <"$work/reg.txt" >"$work/reg.log"
check "registered: display name" grep -qE 'DisplayName\s+REG_SZ\s+Korvalo$' "$work/reg.log"
check "registered: version" grep -qE 'DisplayVersion\s+REG_SZ\s+1\.1\.0$' "$work/reg.log"
check "registered: uninstaller" grep -qE 'UninstallString\s+REG_SZ\s+".*\\uninstall\.exe"$' "$work/reg.log"
rc=0
wine "$inst/uninstall.exe" /S || rc=$?
wineserver -w  # the uninstaller finishes from a copy of itself
check "the silent uninstall ends with status 0 (got $rc)" test "$rc" = 0
check "the program folder is gone" test ! -e "$inst"
check "the shortcut is gone" test ! -e "$shortcut"
check "the registration is gone" sh -c "! wine reg query '$key' >/dev/null 2>&1"
check "the user's database is untouched" \
  test "$(sha256sum <"$user_dir/AppData/Roaming/korvalo/korvalo.db")" = "$before"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
