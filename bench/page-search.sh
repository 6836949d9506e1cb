#!/usr/bin/env bash
# The search palette and the table search over large lists (see page-search.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
exec node bench/page-search.mjs --build "$(realpath "${1:-build}")"
