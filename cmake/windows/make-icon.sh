#!/usr/bin/env bash
# The program file's icon from the program's SVG icon: one .ico holding the
# sizes Windows asks for (16 to 256 pixels).
#   make-icon.sh ICON.svg OUT.ico
set -euo pipefail
svg="$1"
out="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pngs=()
for size in 16 20 24 32 40 48 64 256; do
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/$size.png"
  pngs+=("$work/$size.png")
done
convert "${pngs[@]}" "$out"
