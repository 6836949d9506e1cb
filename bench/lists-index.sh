#!/usr/bin/env bash
# The sorted lists with and without their indexes, and the indexes' cost
# (see lists-index.py).   bench/lists-index.sh [BUILD] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
shift || true
exec python3 bench/lists-index.py --build "$build" "$@"
