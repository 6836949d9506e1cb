#!/usr/bin/env bash
# Drawing the jobs dashboard over large lists against small ones (see page-dashboard.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
exec node bench/page-dashboard.mjs --build "$(realpath "${1:-build}")"
