#!/usr/bin/env bash
# Start-up of Korvalo (empty database) against a bare WebKitGTK window loading
# an empty page from a custom scheme, both under Xvfb in the same run:
#   - exec → page load-finished (median),
#   - a second launch's hand-over (median; floor: the bare program started
#     and ended at once, i.e. the same libraries loaded and nothing run),
#   - total RSS and PSS of the program and its WebKit processes (median).
# Prints the ratios; the goal is at most 1.3.   bench/startup.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../scripts/xvfb-home.sh"
build=$(cd "${1:-build}" && pwd)
in_xvfb "$0" "$build"
app=$build/korvalo_instrumented
bare=$build/bench/korvalo_bench_bare_webview
xclose=$build/korvalo_xclose
marks=$(dirname "$(realpath "$0")")/page-marks.js  # the page's marks on stdout
runs=${RUNS:-7}
for f in "$app" "$bare" "$xclose"; do
  [ -x "$f" ] || { echo "startup: $f not built; skipped"; exit 0; }
done
tmp=$(mktemp -d -t korvalo-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
xdg_home "$tmp"

now_us() { date +%s%6N; }

# The process and all its descendants.
tree() {
  local p=$1 c
  echo "$p"
  for c in $(ps -o pid= --ppid "$p"); do tree "$c"; done
}
# Sum of a smaps_rollup field (kB) over the tree of pid.
mem_kb() {
  local total=0 p v
  for p in $(tree "$1"); do
    v=$(awk -v f="$2:" '$1 == f {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}

# One start: records load time (µs), RSS and PSS (kB); hand-overs for Korvalo.
one_run() {  # NAME BIN TITLE
  local name=$1 bin=$2 title=$3 out="$tmp/out" t0 t1 i pid
  : >"$out"
  t0=$(now_us)
  KORVALO_BENCH_SCRIPT="$marks" "$bin" >"$out" 2>/dev/null &
  pid=$!
  for i in $(seq 1 600); do grep -q '^load-finished' "$out" && break; sleep 0.1; done
  t1=$(awk '/^load-finished/ {print $2; exit}' "$out")
  if [ -z "$t1" ]; then
    echo "startup: $name did not finish loading"
    kill "$pid"
    return 1
  fi
  echo $((t1 - t0)) >>"$tmp/$name.load"
  # Memory is read once the live page has drawn the dashboard (on a busy
  # machine that is long after load-finished), then left to settle.
  if [ "$bin" = "$app" ]; then
    for i in $(seq 1 600); do grep -q '^bench mark figures-drawn ' "$out" && break; sleep 0.1; done
  fi
  sleep 2
  mem_kb "$pid" Rss >>"$tmp/$name.rss"
  mem_kb "$pid" Pss >>"$tmp/$name.pss"
  if [ "$name" = korvalo ]; then
    t0=$(now_us)
    "$bin" handover >/dev/null 2>&1
    t1=$(now_us)
    echo $((t1 - t0)) >>"$tmp/korvalo.handover"
  fi
  "$xclose" "$title" >/dev/null
  wait "$pid"
}

# Warm-up (creates the empty database and fills the page cache), then
# alternate the two programs so drift hits both alike.
one_run warmup-korvalo "$app" Korvalo >/dev/null || exit 1
one_run warmup-bare "$bare" Bare >/dev/null || exit 1
for r in $(seq 1 "$runs"); do
  one_run korvalo "$app" Korvalo || exit 1
  one_run bare "$bare" Bare || exit 1
  t0=$(now_us)
  "$bare" --exit
  t1=$(now_us)
  echo $((t1 - t0)) >>"$tmp/bare.handover"
done

report() {  # LABEL FILE_SUFFIX UNIT DIVISOR [LIMIT]
  local ours floor limit=${5:-1.30}
  ours=$(median <"$tmp/korvalo.$2")
  floor=$(median <"$tmp/bare.$2")
  awk -v l="$1" -v o="$ours" -v f="$floor" -v u="$3" -v d="$4" \
    'BEGIN {printf "%-28s korvalo %9.1f %s   bare %9.1f %s   ratio %.2f\n", l, o/d, u, f/d, u, o/f}'
  awk -v l="$1" -v o="$ours" -v f="$floor" -v g="$limit" \
    'BEGIN {printf "goal: start-up, %s vs bare window | %.2f | %s\n", l, o/f, g}' >>"$tmp/goals"
}
echo "startup ($runs runs each, medians)"
report "exec -> load-finished" load ms 1000
report "second launch hand-over" handover ms 1000 1.10
report "RSS (app + WebKit)" rss MB 1024
report "PSS (app + WebKit)" pss MB 1024
cat "$tmp/goals"
