#!/usr/bin/env bash
# The jobs board and table: view switches at 10,000 vs 100 applications, and a
# drop against a fetch of the list (see page-board-table.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
exec node bench/page-board-table.mjs --build "$(realpath "${1:-build}")"
