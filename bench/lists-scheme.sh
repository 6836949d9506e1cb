#!/usr/bin/env bash
# ListJobApplications (10,000 applications) inside the desktop program, through
# the page scheme: the instrumented build prints, for every bridge call, the
# time from the request's arrival to webkit_uri_scheme_request_finish beside
# the time of the call itself (the in-process figure), in the same call. The
# page asks for the list as it loads; each run is a fresh launch under Xvfb.
# Prints the medians; the goal is the scheme path at most 1.10x the call.
# The program's start-up read of the first lists is switched off here: with
# it the page's call only takes an answer already read.
#   bench/lists-scheme.sh [BUILD] [--runs N]
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../scripts/xvfb-home.sh"
build=$(cd "${1:-build}" && pwd)
runs=5
[ "${2:-}" = --runs ] && runs=$3
in_xvfb "$0" "$build" --runs "$runs"
app=$build/korvalo_instrumented
seeder=$build/bench/korvalo_bench_lists
xclose=$build/korvalo_xclose
for f in "$app" "$seeder" "$xclose"; do
  [ -x "$f" ] || { echo "lists-scheme: $f not built" >&2; exit 1; }
done
tmp=$(mktemp -d -t korvalo-lists-scheme.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
xdg_home "$tmp"
mkdir -p "$tmp/config/korvalo"
"$seeder" --seed-db="$tmp/config/korvalo/korvalo.db" || { echo "lists-scheme: seeding failed" >&2; exit 1; }

# One launch: waits for the page's ListJobApplications call, records its two
# times (µs) and closes the window as a person would, so that the next launch
# finds no instance still running.
one_run() {
  local out="$tmp/out" pid i line
  : >"$out"
  # Without the lists read ahead at start-up, so the page's call does the work.
  KORVALO_NO_READ_AHEAD=1 "$app" >"$out" 2>"$tmp/err" &
  pid=$!
  for i in $(seq 1 600); do
    line=$(grep -m1 '^bridge-call .*Handler\.ListJobApplications"' "$out")
    [ -n "$line" ] && break
    sleep 0.1
  done
  "$xclose" Korvalo >/dev/null 2>&1 || kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -z "$line" ]; then
    echo "lists-scheme: the page did not list the applications; the program printed:" >&2
    cut -c1-200 "$out" "$tmp/err" >&2
    return 1
  fi
  set -- $line
  if [ "$4" -lt 1000000 ]; then
    echo "lists-scheme: a list of only $4 bytes" >&2
    return 1
  fi
  echo "$2" >>"$tmp/scheme"
  echo "$3" >>"$tmp/call"
}

one_run || exit 1  # warm-up: the page cache and the web process's caches
rm -f "$tmp/scheme" "$tmp/call"
for r in $(seq 1 "$runs"); do one_run || exit 1; done
scheme=$(median <"$tmp/scheme")
call=$(median <"$tmp/call")
awk -v s="$scheme" -v c="$call" -v n="$runs" 'BEGIN {
  printf "ListJobApplications_10k (%d launches, medians)   in process %.1f ms   through the page scheme %.1f ms   ratio %.2f\n", n, c/1000, s/1000, s/c
  printf "goal: ListJobApplications through the page scheme vs in process | %.2f | 1.10\n", s/c
}'
