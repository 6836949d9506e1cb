#!/usr/bin/env bash
# The three lists end to end through korvalo-devserver against sqlite3 -json
# (see lists-e2e.py).   bench/lists-e2e.sh [BUILD] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
shift || true
exec python3 bench/lists-e2e.py --build "$build" "$@"
