#!/usr/bin/env bash
# Switching to the leads views with 10,000 and 100,000 leads against 100, and the
# page's heap with the largest table drawn (see leads-switch.mjs).
# Serves frontend/dist as built: run `npm run build` in frontend/ first.
set -euo pipefail
cd "$(dirname "$0")/.."
exec node bench/leads-switch.mjs --build "$(realpath "${1:-build}")" "${@:2}"
