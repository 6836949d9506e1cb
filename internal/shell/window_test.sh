#!/usr/bin/env bash
# Window tests: the real program in a real X server (Xvfb), each case with
# its own temporary XDG folders.
#   window_test.sh KORVALO KORVALO_INSTRUMENTED XCLOSE OUTDIR PAGE NOTIFICATIONS
# KORVALO_INSTRUMENTED is the same program built to copy the page's console
# to stderr when KORVALO_PAGE_CONSOLE is set (for Content-Security-Policy
# reports). PAGE is "page" when the built
# page is packed, "placeholder" otherwise (then checks that need the page's
# own behaviour are skipped). NOTIFICATIONS is a fake notification server
# (korvalo_fake_notifications). Screenshots and logs are left in OUTDIR.
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../../scripts/xvfb-home.sh"
in_xvfb "$0" "$@"
app=$(realpath "$1") instrumented_app=$(realpath "$2") xclose=$(realpath "$3")
out=$(realpath -m "$4") page=$5 notifications=$(realpath "$6")
rm -rf "$out" && mkdir -p "$out"
tmp=$(mktemp -d -t korvalo-window.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL [$case_name] $*"; failures=$((failures + 1)); }
note() { echo "     [$case_name] $*"; }
stamp='^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} '

# Fresh XDG folders for a case; exported for everything started after.
new_root() {
  root="$tmp/$1"
  xdg_home "$root"
  unset GSETTINGS_BACKEND
  db="$root/config/korvalo/korvalo.db"
  runs=0
}

# Starts a program in the background; sets pid, err and stdout files.
start() {
  runs=$((runs + 1))
  err="$root/err.$runs" stdout="$root/out.$runs"
  "$1" >"$stdout" 2>"$err" &
  pid=$!
  pids+=("$pid")
}

windows() { xdotool search --onlyvisible --name '^Korvalo$' 2>/dev/null; }

wait_window() {
  local i
  for i in $(seq 1 120); do
    wid=$(windows | head -n1)
    [ -n "$wid" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}

# Waits until three screenshots 0.7 s apart are the same and not blank. The
# loading placeholders pulse with a 2 s period, which two shots a second
# apart can catch at equal brightness; three shots 0.7 s apart cannot.
wait_settled() {
  local shot=$1 prev="" sum i same=0
  for i in $(seq 1 90); do
    import -window "$wid" "$shot" 2>/dev/null || { sleep 0.7; continue; }
    sum=$(md5sum <"$shot")
    if [ "$sum" = "$prev" ]; then same=$((same + 1)); else same=0; fi
    if [ "$same" -ge 2 ] && [ "$(convert "$shot" -format %k info:)" -ge 3 ]; then return 0; fi
    prev=$sum
    sleep 0.7
  done
  return 1
}

# Waits for a process to end; sets rc to its exit status (or "timeout").
wait_exit() {
  local p=$1 i
  for i in $(seq 1 120); do
    if ! kill -0 "$p" 2>/dev/null; then
      wait "$p"
      rc=$?
      return
    fi
    sleep 0.5
  done
  rc=timeout
}

close_window() {
  "$xclose" Korvalo || fail "no window to close"
  wait_exit "$pid"
  [ "$rc" = 0 ] || fail "closing the window: exit status $rc, want 0"
}

log_lines() { grep -cE "$stamp" "$1"; }

db_version() { sqlite3 "$db" 'SELECT max(version_id) FROM goose_db_version WHERE is_applied'; }

# The page's stored value of key (web storage keeps values as UTF-16LE).
stored() {
  local f="$XDG_DATA_HOME/korvalo/webview/localstorage/korvalo_app_0.localstorage"
  [ -f "$f" ] || return 0
  local hex
  hex=$(sqlite3 "$f" "SELECT hex(value) FROM ItemTable WHERE key = '$1'")
  # ASCII values only: keep the low byte of every UTF-16LE unit.
  printf '%b' "$(printf '%s' "$hex" | sed 's/\(..\)\(..\)/\\x\1/g')"
}

case_name=setup
[ "$page" = page ] || note "placeholder page packed: checks of the page's own calls and storage skipped"

# --- first start, second launch, restart ------------------------------------
case_name=first-start
new_root first
start "$app"
if ! wait_window; then
  fail "no window; stderr: $(cat "$err")"
else
  wait_settled "$out/first-start.png" || fail "page did not settle or stayed blank"
  note "window $(xdotool getwindowgeometry "$wid" | tr -s ' \n' ' ')"
  [ -f "$db" ] || fail "no database at $db"
  [ "$(db_version)" = 6 ] || fail "database version $(db_version), want 6"
  ls "$db".bak-* >/dev/null 2>&1 && fail "a backup was made on first start"
  if [ "$page" = page ]; then
    theme=$(stored korvalo-theme)
    [ "$theme" = light ] || fail "korvalo-theme is '$theme', want light"
  fi

  case_name=second-launch
  (cd "$root/home" && timeout 60 "$app" a b c) >"$root/second.out" 2>"$root/second.err"
  rc=$?
  [ "$rc" = 0 ] || fail "second launch: exit status $rc, want 0"
  for i in $(seq 1 20); do grep -q 'second instance' "$err" && break; sleep 0.5; done
  [ "$(log_lines "$err")" = 1 ] || fail "first instance logged $(log_lines "$err") lines, want 1: $(cat "$err")"
  grep -qxE "${stamp}second instance launch attempted, args: \[$app a b c\]" "$err" ||
    fail "second-launch line missing or wrong: $(cat "$err")"
  [ "$(windows | wc -l)" = 1 ] || fail "$(windows | wc -l) windows after the second launch"
  [ -s "$root/second.err" ] && fail "the second instance wrote: $(cat "$root/second.err")"

  case_name=hostile-hand-over
  # 400,000 brackets on the instance socket: one log line, no acknowledgement,
  # and the running program carries on.
  perl -MIO::Socket::UNIX -e '
    my $s = IO::Socket::UNIX->new(Peer => $ARGV[0]) or die "connect: $!\n";
    print $s "[" x 200000, "]" x 200000, "\n";
    exit(defined(<$s>) ? 1 : 0);' "$XDG_RUNTIME_DIR/app.korvalo.Korvalo/instance.sock" ||
    fail "the hand-over could not be sent or was acknowledged"
  for i in $(seq 1 20); do grep -q 'malformed hand-over' "$err" && break; sleep 0.5; done
  kill -0 "$pid" 2>/dev/null || fail "the running instance died: $(cat "$err")"
  grep -qxE "${stamp}instance socket: ignored a malformed hand-over: nested deeper than 64 levels \(at byte 64\)" \
    "$err" || fail "malformed hand-over line missing or wrong: $(cat "$err")"
  [ "$(log_lines "$err")" = 2 ] || fail "first instance logged $(log_lines "$err") lines, want 2: $(cat "$err")"
  [ "$(windows | wc -l)" = 1 ] || fail "$(windows | wc -l) windows after the hostile hand-over"

  case_name=close
  close_window
  [ -e "$db-journal" ] && fail "a rollback journal was left behind"

  case_name=restart
  start "$app"
  if wait_window; then
    wait_settled "$out/restart.png" || fail "page did not settle after restart"
    if [ "$page" = page ]; then
      [ "$(stored korvalo-theme)" = light ] || fail "korvalo-theme lost across restart"
    fi
    close_window
  else
    fail "no window on restart: $(cat "$err")"
  fi

  if [ "$page" = page ]; then
    # A bound call answered by the backend: the same page over a database
    # holding one application must look different from the empty one.
    case_name=bound-call
    today=$(date +%F)
    sqlite3 "$db" "INSERT INTO job_applications (company_name, position, status, applied_date,
      last_update_date, next_action_date) VALUES ('Window Test Co', 'Engineer', 'Applied',
      '$today', '$today', '$today')"
    start "$app"
    if wait_window; then
      wait_settled "$out/with-data.png" || fail "page did not settle with data"
      # Pixels that differ beyond anti-aliasing: two starts on the same data
      # give the noise floor, which the one added application must exceed.
      differ() { compare -fuzz 20% -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
      same=$(differ "$out/first-start.png" "$out/restart.png")
      changed=$(differ "$out/restart.png" "$out/with-data.png")
      note "pixels changed: $same between two empty starts, $changed with one application"
      [ "${changed%.*}" -gt 1000 ] && [ "${changed%.*}" -gt $((10 * ${same%.*})) ] ||
        fail "page looks the same with and without data: no list call reached the backend"
      close_window
    else
      fail "no window with data: $(cat "$err")"
    fi
  fi
fi

# --- dark preference read from the desktop ----------------------------------
if [ "$page" = page ] && gsettings list-keys org.gnome.desktop.interface 2>/dev/null | grep -qx color-scheme; then
  case_name=dark-preference
  new_root dark
  export GSETTINGS_BACKEND=keyfile
  gsettings set org.gnome.desktop.interface color-scheme prefer-dark
  start "$app"
  if wait_window; then
    wait_settled "$out/dark.png" || fail "page did not settle"
    [ "$(stored korvalo-theme)" = dark ] || fail "korvalo-theme is '$(stored korvalo-theme)', want dark"
    close_window
  else
    fail "no window: $(cat "$err")"
  fi
  unset GSETTINGS_BACKEND
fi

# --- Content-Security-Policy ------------------------------------------------
case_name=csp
new_root csp
KORVALO_PAGE_CONSOLE=1 start "$instrumented_app"
if wait_window; then
  wait_settled "$out/csp.png" || fail "page did not settle"
  close_window
  cp "$err" "$out/console.log"
  grep -q 'CONSOLE ' "$err" || note "the page wrote nothing to its console"
  grep -iE 'Content.Security.Policy|CONSOLE SECURITY' "$err" && fail "console reports a policy violation"
else
  fail "no window: $(cat "$err")"
fi

# --- the daily reminder: one notification a day on the session bus ----------
# A private session bus for this case only, with a fake notification server
# recording the Notify calls. Two launches the same day give one call; the
# server's click on it brings the jobs dashboard back.
if [ "$page" = page ]; then
  case_name=daily-reminder
  new_root reminder
  start "$app"
  if wait_window; then
    wait_settled "$out/reminder-empty.png" || fail "page did not settle"
    close_window
    sqlite3 "$db" "INSERT INTO job_applications (company_name, position, status, applied_date, next_action_date)
      VALUES ('Acme', 'Backend Engineer', 'Applied', date('now', 'localtime', '-30 days'),
              date('now', 'localtime', '-2 days'))"
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$root/bus.pid")
    pids+=("$(cat "$root/bus.pid")")
    DBUS_SESSION_BUS_ADDRESS=$bus "$notifications" >"$root/notify.log" 2>&1 &
    server=$!
    pids+=("$server")
    for i in $(seq 1 20); do grep -q '^ready' "$root/notify.log" && break; sleep 0.5; done
    reminder_differ() { compare -fuzz 20% -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
    for launch in 1 2; do
      DBUS_SESSION_BUS_ADDRESS=$bus start "$app"
      if ! wait_window; then
        fail "no window (launch $launch): $(cat "$err")"
        continue
      fi
      wait_settled "$out/reminder-$launch.png" || fail "page did not settle (launch $launch)"
      for i in $(seq 1 20); do grep -q '^Notify' "$root/notify.log" && break; sleep 0.5; done
      if [ "$launch" = 1 ]; then
        # To the jobs board (a busy machine may take a while to draw it),
        # then the click on the notification.
        xdotool mousemove --window "$wid" 24 145 click 1
        apart=0
        for i in $(seq 1 40); do
          sleep 0.5
          import -window "$wid" "$out/reminder-board.png" 2>/dev/null || continue
          apart=$(reminder_differ "$out/reminder-board.png" "$out/reminder-1.png")
          [ "$apart" -gt 1000 ] && break
        done
        [ "$apart" -gt 1000 ] || fail "the Kanban item did not show the board (see reminder-board.png)"
        kill -USR1 "$server"
        back=""
        for i in $(seq 1 20); do
          sleep 0.5
          import -window "$wid" "$out/reminder-clicked.png" 2>/dev/null || continue
          [ $((10 * $(reminder_differ "$out/reminder-clicked.png" "$out/reminder-1.png"))) -lt "$apart" ] &&
            back=yes && break
        done
        [ -n "$back" ] || fail "the click did not bring the jobs dashboard back (see reminder-clicked.png)"
      else
        sleep 3
      fi
      close_window
      [ -s "$err" ] && fail "launch $launch wrote: $(cat "$err")"
    done
    kill "$server" "$(cat "$root/bus.pid")" 2>/dev/null
    wait "$server" 2>/dev/null
    cp "$root/notify.log" "$out/notify.log"
    calls=$(grep -c '^Notify' "$root/notify.log")
    [ "$calls" = 1 ] || fail "$calls Notify calls, want 1 (see notify.log)"
    grep -qF "$(printf 'Notify\t1 thing needs attention today\tOverdue: Acme — Backend Engineer\tdefault,')" \
      "$root/notify.log" || fail "Notify call not as expected: $(cat "$root/notify.log")"
    [ "$(cat "$root/config/korvalo/reminder-shown-day")" = "$(date +%F)" ] ||
      fail "reminder-shown-day holds '$(cat "$root/config/korvalo/reminder-shown-day")'"
    grep -q 'SUMMARY:Next action: Acme — Backend Engineer' "$root/config/korvalo/korvalo.ics" ||
      fail "korvalo.ics lacks the application's next action"
  else
    fail "no window: $(cat "$err")"
  fi
fi

# --- three launches at once -------------------------------------------------
case_name=three-launches
new_root three
start "$app"; p1=$pid e1=$err
start "$app"; p2=$pid e2=$err
start "$app"; p3=$pid e3=$err
survivor=""
for p in $p1 $p2 $p3; do
  for i in $(seq 1 40); do kill -0 "$p" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$p" 2>/dev/null; then
    survivor="$survivor $p"
  else
    wait "$p"; rc=$?
    [ "$rc" = 0 ] || fail "a later launch ended with status $rc"
  fi
done
set -- $survivor
if [ $# != 1 ]; then
  fail "$# processes kept running, want 1"
else
  pid=$1
  sleep 2
  [ "$(windows | wc -l)" = 1 ] || fail "$(windows | wc -l) windows, want 1"
  lines=$(cat "$e1" "$e2" "$e3" | grep -cE "${stamp}second instance launch attempted, args: \[$app\]$")
  [ "$lines" = 2 ] || fail "$lines second-launch lines, want 2: $(cat "$e1" "$e2" "$e3")"
  close_window
fi

# --- a killed instance leaves no stale lock ----------------------------------
case_name=killed-instance
new_root killed
start "$app"
if wait_window; then
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  for i in $(seq 1 20); do [ -z "$(windows)" ] && break; sleep 0.5; done
  start "$app"
  if wait_window; then
    [ "$(log_lines "$err")" = 0 ] || fail "the next start logged: $(cat "$err")"
    close_window
  else
    fail "no window after the previous instance was killed: $(cat "$err")"
  fi
else
  fail "no window: $(cat "$err")"
fi

# --- a running instance that does not answer ------------------------------
case_name=unreachable-instance
new_root unreachable
mkdir -p -m 700 "$XDG_RUNTIME_DIR/app.korvalo.Korvalo"
flock "$XDG_RUNTIME_DIR/app.korvalo.Korvalo/instance.lock" sleep 60 &
holder=$!
pids+=("$holder")
sleep 0.5
timeout 60 "$app" >"$root/unreachable.out" 2>"$root/unreachable.err"
rc=$?
kill "$holder" 2>/dev/null
[ "$rc" = 0 ] || fail "exit status $rc, want 0"
[ "$(wc -l <"$root/unreachable.err")" = 1 ] &&
  grep -qE "${stamp}second instance: cannot reach the running instance: .+" "$root/unreachable.err" ||
  fail "want one line saying so, got: $(cat "$root/unreachable.err")"
[ -z "$(windows)" ] || fail "a window was shown"
note "$(cat "$root/unreachable.err")"

# --- start-up failures: one log line, status 1, no window, files untouched ---
expect_failure() {  # NAME PATTERN [env args...]
  local name=$1 pattern=$2
  shift 2
  case_name=$name
  env "$@" "$app" >"$root/fail.out" 2>"$root/fail.err"
  local rc=$?
  [ "$rc" = 1 ] || fail "exit status $rc, want 1"
  [ "$(log_lines "$root/fail.err")" = 1 ] && [ "$(wc -l <"$root/fail.err")" = 1 ] ||
    fail "want exactly one log line, got: $(cat "$root/fail.err")"
  grep -qE "${stamp}${pattern}" "$root/fail.err" || fail "wrong line: $(cat "$root/fail.err")"
  [ -z "$(windows)" ] || fail "a window was shown"
  note "$(cat "$root/fail.err")"
}

new_root no-config
expect_failure no-config-dir 'resolve user config dir: neither \$XDG_CONFIG_HOME nor \$HOME are defined$' \
  -u XDG_CONFIG_HOME -u HOME

new_root read-only-config
if [ "$(id -u)" = 0 ]; then
  ro=/proc/self  # root may write anywhere else; procfs takes no new folders
else
  ro="$root/read-only" && mkdir "$ro" && chmod 500 "$ro"
fi
expect_failure config-not-creatable 'open database: create db directory: .+' XDG_CONFIG_HOME="$ro"

new_root config-file
touch "$root/not-a-folder"
expect_failure config-is-a-file 'open database: .+' XDG_CONFIG_HOME="$root/not-a-folder"

new_root db-folder
mkdir -p "$db"
expect_failure folder-at-db-path 'open database: .+'
[ -d "$db" ] && [ -z "$(ls -A "$db")" ] || fail "the folder at the database path was changed"
[ "$(ls "$root/config/korvalo")" = korvalo.db ] || fail "files were added: $(ls "$root/config/korvalo")"

new_root corrupt
mkdir -p "$(dirname "$db")"
head -c 8192 /dev/urandom >"$db"
sum=$(md5sum <"$db")
expect_failure corrupt-db 'open database: .+'
[ "$(md5sum <"$db")" = "$sum" ] || fail "the corrupt file was changed"
[ "$(ls "$root/config/korvalo")" = korvalo.db ] || fail "files were added: $(ls "$root/config/korvalo")"

new_root no-display
expect_failure no-display 'cannot open display: ' -u DISPLAY

# --- a database from a later build is used as it is -------------------------
case_name=later-version
new_root later
start "$app"
if wait_window; then
  close_window
  sqlite3 "$db" "INSERT INTO goose_db_version (version_id, is_applied) VALUES (7, 1)"
  sum=$(md5sum <"$db")
  start "$app"
  if wait_window; then
    wait_settled "$out/later-version.png" || fail "page did not settle"
    close_window
  else
    fail "no window for a version 7 database: $(cat "$err")"
  fi
  [ "$(md5sum <"$db")" = "$sum" ] || fail "the version 7 database was changed"
  ls "$db".bak-* >/dev/null 2>&1 && fail "a backup was made"
else
  fail "no window: $(cat "$err")"
fi

# --- a click during start-up is not lost ------------------------------------
# With 5,000 applications, the jobs "Kanban" item is clicked as soon as the
# window has painted anything (the prerendered frame, before the live page
# takes over); the window must end up on the board, as it does for the same
# click made once the page has settled.
if [ "$page" = page ]; then
  case_name=early-click
  new_root early
  start "$app"
  if wait_window; then
    close_window
    sqlite3 "$db" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
      INSERT INTO job_applications (company_name, position, status, applied_date, last_update_date)
      SELECT 'Company ' || i, 'Engineer', 'Applied', '2026-01-01', '2026-01-01' FROM n"
    # The jobs "Kanban" item of the collapsed sidebar (below Search and the
    # jobs Dashboard item), in window coordinates.
    kanban() { xdotool mousemove --window "$wid" 24 145 click 1; }
    differ() { compare -fuzz 20% -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
    # Waits until SHOT is much closer to LIKE than LIKE is to UNLIKE.
    wait_like() {
      local shot=$1 like=$2 unlike=$3 apart i
      apart=$(differ "$like" "$unlike")
      for i in $(seq 1 90); do
        import -window "$wid" "$shot" 2>/dev/null &&
          [ $((10 * $(differ "$shot" "$like"))) -lt "$apart" ] && return 0
        sleep 0.7
      done
      return 1
    }
    start "$app"
    if wait_window; then
      wait_settled "$out/early-click-dashboard.png" || fail "page did not settle"
      # The board with 5,000 cards can keep the page busy for a while; wait
      # for it to show before waiting for it to settle.
      kanban
      for i in $(seq 1 90); do
        import -window "$wid" "$out/early-click-board.png" 2>/dev/null &&
          [ "$(differ "$out/early-click-board.png" "$out/early-click-dashboard.png")" -gt 1000 ] && break
        sleep 0.7
      done
      wait_settled "$out/early-click-board.png" || fail "page did not settle after the click"
      close_window
    else
      fail "no window: $(cat "$err")"
    fi
    start "$app"
    if wait_window; then
      for i in $(seq 1 200); do
        import -window "$wid" "$out/early-click-frame.png" 2>/dev/null &&
          [ "$(convert "$out/early-click-frame.png" -format %k info:)" -ge 3 ] && break
        sleep 0.1
      done
      kanban
      wait_like "$out/early-click.png" "$out/early-click-board.png" "$out/early-click-dashboard.png" ||
        fail "the early click was lost: the window does not show the board (see early-click.png)"
      close_window
    else
      fail "no window: $(cat "$err")"
    fi
  else
    fail "no window: $(cat "$err")"
  fi
fi

# --- the date field: empty looks empty, set shows its date ------------------
# WebKitGTK draws an empty date input with today's date; the page covers it
# with "No date" in the muted colour. An application without a next action
# date is opened through the palette; in its dialog the set applied date must
# show dark text and the empty next action date none (light theme; the dark
# theme's shots are left for the eye). Clearing the applied date empties it,
# and leaving the dialog through "Discard" writes nothing.
if [ "$page" = page ]; then
  case_name=date-field
  new_root date
  start "$app"
  if wait_window; then
    close_window
    sqlite3 "$db" "INSERT INTO job_applications (company_name, position, status, applied_date,
      last_update_date) VALUES ('Acme', 'Backend Engineer', 'Applied', '2026-01-05', '2026-01-05')"
    # Dark text pixels (light theme) or bright ones (dark theme) in a field's
    # text area of SHOT, in window coordinates.
    text_pixels() {  # SHOT GEOMETRY light|dark
      local ops=(-threshold 35% -negate)
      [ "$3" = dark ] && ops=(-threshold 80%)
      convert "$1" -crop "$2" +repage -colorspace Gray "${ops[@]}" -format '%[fx:round(mean*w*h)]' info:
    }
    applied=280x22+515+212 next_action=280x22+148+282
    open_acme() {
      xdotool windowfocus --sync "$wid" key ctrl+k
      sleep 1
      xdotool type --delay 60 Acme
      sleep 1
      xdotool key Return
    }
    start "$app"
    if wait_window; then
      wait_settled "$out/date-dashboard.png" || fail "page did not settle"
      open_acme
      wait_settled "$out/date-light.png" || fail "the dialog did not settle"
      set_px=$(text_pixels "$out/date-light.png" "$applied" light)
      empty_px=$(text_pixels "$out/date-light.png" "$next_action" light)
      [ "$set_px" -gt 40 ] || fail "the set applied date shows $set_px dark pixels (see date-light.png)"
      [ "$empty_px" -lt 5 ] || fail "the empty next action date shows $empty_px dark pixels, as a date would (see date-light.png)"
      # The applied date's clear button, at the field's right end.
      xdotool mousemove --window "$wid" 842 223 click 1
      sleep 1
      wait_settled "$out/date-cleared.png" || fail "the dialog did not settle after the clear"
      cleared_px=$(text_pixels "$out/date-cleared.png" "$applied" light)
      [ "$cleared_px" -lt 5 ] || fail "the cleared applied date shows $cleared_px dark pixels (see date-cleared.png)"
      xdotool key Escape
      wait_settled "$out/date-discard.png" || fail "no discard prompt settled"
      xdotool key Tab Return  # "Keep editing" has the focus; Tab reaches "Discard"
      sleep 1
      # Dark theme: the palette's theme command, then the same dialog.
      xdotool key ctrl+k
      sleep 1
      xdotool type --delay 60 "toggle theme"
      sleep 1
      xdotool key Return
      sleep 1
      open_acme
      wait_settled "$out/date-dark.png" || fail "the dark dialog did not settle"
      set_px=$(text_pixels "$out/date-dark.png" "$applied" dark)
      empty_px=$(text_pixels "$out/date-dark.png" "$next_action" dark)
      [ "$set_px" -gt 40 ] || fail "dark: the set applied date shows $set_px bright pixels (see date-dark.png)"
      [ "$empty_px" -lt 5 ] || fail "dark: the empty next action date shows $empty_px bright pixels (see date-dark.png)"
      close_window
      [ "$(sqlite3 "$db" "SELECT applied_date || '|' || ifnull(next_action_date, 'null') FROM job_applications")" = "2026-01-05|null" ] ||
        fail "the discarded dialog wrote: $(sqlite3 "$db" 'SELECT applied_date, next_action_date FROM job_applications')"
    else
      fail "no window: $(cat "$err")"
    fi
  else
    fail "no window: $(cat "$err")"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "window tests: $failures failure(s); screenshots and logs in $out"
  exit 1
fi
echo "window tests: all passed; screenshots in $out"
