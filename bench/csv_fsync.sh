#!/usr/bin/env bash
# Counts fsync and fdatasync calls per imported lead row with strace, for the
# import (Service::ImportCSV) and for its raw-SQLite floor; they must be equal.
#
#   bench/csv_fsync.sh [BUILD]       (ROWS=N to change the 1,000 rows counted)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
bin="$build/bench/korvalo_bench_csv"
rows="${ROWS:-1000}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

# count SIDE ROWS: fsync + fdatasync calls of one probe run (set-up included).
count() {
  strace -f -c -e trace=fsync,fdatasync -o "$out" "$bin" --fsync-probe="$1" --rows="$2" 2>/dev/null
  awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }' "$out"
}

# The set-up (creating and migrating the database) is counted away with a run
# of zero rows.
for side in ours floor; do
  base=$(count "$side" 0)
  total=$(count "$side" "$rows")
  per_row=$(awk -v t="$total" -v b="$base" -v r="$rows" 'BEGIN { printf "%.2f", (t - b) / r }')
  printf 'fsyncs per imported row, %-5s: %s  (%d calls for %d rows)\n' "$side" "$per_row" \
    $((total - base)) "$rows"
done
