#!/usr/bin/env bash
# Switching to the leads views with 10,000 leads against 100 (see leads-switch.mjs).
# Serves frontend/dist as built: run `npm run build` in frontend/ first.
set -euo pipefail
cd "$(dirname "$0")/.."
exec node bench/leads-switch.mjs --build "$(realpath "${1:-build}")" "${@:2}"
