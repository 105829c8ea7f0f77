#!/usr/bin/env bash
# Regenerates every geodata output of the page from the pinned sources:
#   frontend/geodata/      offline basemap archive, glyph ranges, font licence, GeoJSON datasets
#   frontend/public/       layer icons, species pictures and layer thumbnails (from pictures/*.svg)
# Usage: bash tools/geodata/build.sh [basemap|glyphs|datasets|pictures]...  (all by default)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
data=$root/frontend/geodata
public=$root/frontend/public
cd "$here"
[[ -d node_modules ]] || npm ci --no-audit --no-fund --loglevel=error

steps=("$@")
((${#steps[@]})) || steps=(basemap glyphs datasets pictures)
mkdir -p "$data"
for step in "${steps[@]}"; do
  case $step in
    basemap) node --max-semi-space-size=128 build-basemap.mjs "$data/offline-basemap.pmtiles" ;;
    glyphs) /usr/bin/python3 glyphs.py "$data/glyphs" "$data/OFL.txt" ;;
    datasets) node build-datasets.mjs "$data" ;;
    pictures) bash pictures.sh "$public" ;;
    *) echo "unknown step: $step" >&2; exit 2 ;;
  esac
done
