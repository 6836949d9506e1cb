#!/usr/bin/env bash
# The views in the real window: the instrumented program under Xvfb, driven
# with xdotool, timed by the page itself (bench/window-probe.js, whose lines
# the program prints on stdout). Two programs run side by side, one over
# 5,000 applications and one over 100, each in an X server of its own, and
# the rounds alternate between them:
#   - switches: jobs Dashboard → Table → Kanban → Table, click to the
#     section drawn;
#   - table scroll: 15 wheel notches down over the jobs table and 15 back
#     up, each notch to the frame after its scroll; the 15 down together;
#   - typing: 30 characters into an application dialog's notes, each key to
#     the frame showing it.
# Between the rounds, the same page in headless Chromium over the 5,000
# applications (bench/window-views-chromium.mjs), for the switches and the
# scroll.
# Goals: 5,000 at most 1.5× 100; the window at most 2× Chromium.
#   bench/window-views.sh [BUILD_DIR]        (RUNS=N rounds, default 5; LOGS=DIR)
set -uo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../scripts/xvfb-home.sh"
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-5}
app=$build/korvalo_instrumented
probe=$here/window-probe.js
SECTIONS="Dashboard Table Kanban"

skip_all() {
  local s
  for s in $SECTIONS; do
    echo "goal-skipped: window, switch to jobs ${s,,}, 5,000 vs 100 | $1"
    echo "goal-skipped: window vs Chromium, switch to jobs ${s,,}, 5,000 | $1"
  done
  echo "goal-skipped: window, table scroll frame, 5,000 vs 100 | $1"
  echo "goal-skipped: window vs Chromium, table scroll frame, 5,000 | $1"
  echo "goal-skipped: window, dialog keystroke to paint, 5,000 vs 100 | $1"
  exit 0
}
for tool in Xvfb xdotool sqlite3 node; do
  command -v "$tool" >/dev/null || skip_all "no $tool on this machine"
done
[ -x "$app" ] || skip_all "$app not built"
# As in scripts/xvfb-home.sh: no session bus, no accessibility bus.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/korvalo-xvfb-bus NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY

tmp=$(mktemp -d -t korvalo-window-views.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# The SQL that seeds N applications (the same for the Chromium side).
seed_sql() { node "$here/window-views-chromium.mjs" --seed-sql "$1"; }

# Each side has an X server of its own, so that neither window covers the
# other; sets display[SIDE].
declare -A pid wid seen display
new_display() {
  local i
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/$1.display" 2>/dev/null &
  pids+=("$!")
  for i in $(seq 1 100); do [ -s "$tmp/$1.display" ] && break; sleep 0.1; done
  [ -s "$tmp/$1.display" ] || { echo "window-views: Xvfb did not start"; exit 1; }
  display[$1]=:$(head -n1 "$tmp/$1.display")
}
x() {  # SIDE xdotool-arguments...
  local side=$1
  shift
  DISPLAY=${display[$side]} xdotool "$@"
}

# Starts the program over SIDE's folders; sets pid[SIDE], wid[SIDE].
start() {
  local side=$1 i w
  (xdg_home "$tmp/$side" && DISPLAY=${display[$side]} exec env KORVALO_BENCH_SCRIPT="$probe" "$app") \
    >"$tmp/$side.log" 2>"$tmp/$side.err" &
  pid[$side]=$!
  pids+=("${pid[$side]}")
  seen[$side]=0
  for i in $(seq 1 240); do
    w=$(x "$side" search --onlyvisible --name '^Korvalo$' 2>/dev/null | head -n1)
    [ -n "$w" ] && grep -q '^bench ready' "$tmp/$side.log" && break
    kill -0 "${pid[$side]}" 2>/dev/null || { echo "window-views: $side ended: $(cat "$tmp/$side.err")"; exit 1; }
    sleep 0.5
  done
  [ -n "$w" ] || { echo "window-views: no window for $side"; exit 1; }
  wid[$side]=$w
}
stop() {
  kill "${pid[$1]}" 2>/dev/null
  wait "${pid[$1]}" 2>/dev/null
}

# The next line of SIDE's log (after the ones already taken) matching the
# pattern, into $line without its "bench " prefix; waits up to 120 s for it.
# Never called in a subshell: the lines it takes must stay taken.
next_line() {
  local side=$1 pattern=$2 i n hit
  for i in $(seq 1 1200); do
    hit=$(tail -n +"$((seen[$side] + 1))" "$tmp/$side.log" | grep -nE -m1 "^bench $pattern" || true)
    if [ -n "$hit" ]; then
      n=${hit%%:*}
      seen[$side]=$((seen[$side] + n))
      line=${hit#*:bench }
      return 0
    fi
    sleep 0.1
  done
  echo "window-views: $side: no '$pattern' line" >&2
  return 1
}
# The last centre posted for NAME: "x y".
rect() { grep "^bench rect $2 " "$tmp/$1.log" | tail -n1 | cut -d' ' -f4,5; }
click() {  # SIDE NAME
  local xy
  xy=$(rect "$1" "$2")
  [ -n "$xy" ] || { echo "window-views: $1: nothing to click for $2" >&2; return 1; }
  # shellcheck disable=SC2086
  x "$1" mousemove --window "${wid[$1]}" $xy click 1
}

# Seed: the program makes the database, then the rows go in with sqlite3.
for side in big small; do
  new_display "$side"
  start "$side"
  stop "$side"
  n=5000
  [ "$side" = small ] && n=100
  { echo "BEGIN;"; seed_sql "$n"; echo "COMMIT;"; } | sqlite3 "$tmp/$side/config/korvalo/korvalo.db" ||
    { echo "window-views: seeding failed"; exit 1; }
done
start big
start small

TEXT="Called back on Tuesday, all fi"  # 30 characters, as on the Chromium side
one_round() {  # SIDE
  local side=$1 s line
  # To the table last, for the scroll (the table is timed from the
  # dashboard and from the board).
  for s in $SECTIONS Table; do
    click "$side" "Jobs/$s" || return 1
    next_line "$side" "switch Jobs/$s " || return 1
    echo "${line##* }" >>"$tmp/$side.switch.$s"
  done
  # Scroll: 15 notches down, then back up.
  sleep 0.5
  # shellcheck disable=SC2046
  x "$side" mousemove --window "${wid[$side]}" $(rect "$side" table) click --repeat 15 --delay 60 5
  next_line "$side" "scroll-done" || return 1
  echo "${line##* }" >>"$tmp/$side.scroll-total"
  x "$side" click --repeat 15 --delay 60 4
  next_line "$side" "scroll-done" || return 1
  # Typing into the first application's notes, then discard.
  click "$side" first-row || return 1
  next_line "$side" "rect notes" || return 1
  sleep 0.5
  click "$side" notes || return 1
  sleep 0.3
  x "$side" type --delay 80 "$TEXT"
  for _ in $(seq 1 ${#TEXT}); do
    next_line "$side" "key " || return 1
    echo "${line##* }" >>"$tmp/$side.key"
  done
  sleep 0.3
  # Escape asks "Discard changes?" with "Keep editing" focused; Tab, Return
  # discards.
  x "$side" key Escape
  sleep 1
  x "$side" key Tab
  sleep 0.3
  x "$side" key Return
  sleep 1
}
one_round big >/dev/null || exit 1  # warm-up
one_round small >/dev/null || exit 1
for side in big small; do rm -f "$tmp/$side".{switch.*,scroll-total,key}; done
warm_big=$(wc -l <"$tmp/big.log") warm_small=$(wc -l <"$tmp/small.log")
# Chromium, same page and data, 5,000 applications: one round (after a
# warm-up round) after each pair of window rounds, so that both sides are
# timed under the same load; a figure is the median of the rounds' figures.
chromium_out=$tmp/chromium.txt
: >"$chromium_out"
chromium_ok=0
command -v chromium >/dev/null && chromium_ok=1
chromium_round() {
  [ "$chromium_ok" = 1 ] || return 0
  node "$here/window-views-chromium.mjs" --build "$build" --runs 1 --probe "$probe" >>"$chromium_out" && return 0
  echo "window-views: the Chromium side failed"
  cat "$chromium_out"
  chromium_ok=0
}
for r in $(seq 1 "$runs"); do
  one_round big || exit 1
  one_round small || exit 1
  chromium_round
done
tail -n +"$((warm_big + 1))" "$tmp/big.log" | grep '^bench scroll [0-9]' | cut -d' ' -f3 >"$tmp/big.scroll"
tail -n +"$((warm_small + 1))" "$tmp/small.log" | grep '^bench scroll [0-9]' | cut -d' ' -f3 >"$tmp/small.scroll"
[ "$chromium_ok" = 1 ] || : >"$chromium_out"
chromium_median() {
  local v
  v=$(awk -v k="$1" '$1 == k {print $2}' "$chromium_out")
  [ -z "$v" ] || median <<<"$v"
}

m() { median <"$tmp/$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "window views ($runs rounds each, alternating; medians in ms; load $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-34s %10s %10s %8s %10s %8s\n' "" "5,000" "100" ratio Chromium "vs Chr."
goals=()
row() {  # LABEL NAME BIG SMALL CHROMIUM
  local rs rc=""
  rs=$(ratio "$3" "$4")
  [ -n "$5" ] && rc=$(ratio "$3" "$5")
  printf '%-34s %10.1f %10.1f %8s %10s %8s\n' "$1" "$3" "$4" "$rs" "${5:--}" "${rc:--}"
  goals+=("goal: window, $2, 5,000 vs 100 | $rs | 1.50")
  if [ -n "$5" ]; then
    goals+=("goal: window vs Chromium, $2, 5,000 | $rc | 2.00")
  elif [ "$2" != "dialog keystroke to paint" ]; then
    goals+=("goal-skipped: window vs Chromium, $2, 5,000 | no Chromium run here")
  fi
}
for s in $SECTIONS; do
  row "switch to the jobs ${s,,}" "switch to jobs ${s,,}" "$(m "big.switch.$s")" "$(m "small.switch.$s")" \
    "$(chromium_median "switch-$s")"
done
row "table scroll, one notch" "table scroll frame" "$(m big.scroll)" "$(m small.scroll)" "$(chromium_median scroll)"
row "dialog notes, key to paint" "dialog keystroke to paint" "$(m big.key)" "$(m small.key)" ""
echo "15 notches, first wheel to last frame: 5,000 $(m big.scroll-total) ms, 100 $(m small.scroll-total) ms;" \
  "slowest key: 5,000 $(sort -n "$tmp/big.key" | tail -n1) ms, 100 $(sort -n "$tmp/small.key" | tail -n1) ms"
# Where a switch's time goes in the window (5,000, medians of the parts).
echo "where a switch's time goes in the window, 5,000 applications (medians, ms):"
for s in $SECTIONS; do
  tail -n +"$((warm_big + 1))" "$tmp/big.log" | grep "^bench switch-parts Jobs/$s " | cut -d' ' -f4- >"$tmp/parts"
  printf '  %-10s' "$s:"
  for k in 2 4 6 8 10; do
    printf ' %s %s' "$(head -n1 "$tmp/parts" | cut -d' ' -f$((k - 1)))" "$(cut -d' ' -f$k "$tmp/parts" | median)"
  done
  echo
done
printf '%s\n' "${goals[@]}"
# The programs' own lines, for a closer look: LOGS=DIR keeps them there.
if [ -n "${LOGS:-}" ]; then
  mkdir -p "$LOGS" && cp "$tmp"/*.log "$tmp"/*.key "$tmp"/*.scroll "$chromium_out" "$LOGS"/
fi
