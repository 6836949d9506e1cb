#!/usr/bin/env bash
# First contentful paint of the page against a one-div floor (see page-fcp.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
exec node bench/page-fcp.mjs --build "$(realpath "${1:-build}")"
