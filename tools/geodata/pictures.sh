#!/usr/bin/env bash
# Renders the page's pictures from their vector sources under pictures/.
#   pictures/layer-icons/NAME.svg   → PUBLIC/images/layer-icons/NAME.webp   (96 × 96)
#   pictures/fish-species/NAME.svg  → PUBLIC/images/fish-species/NAME.webp  (320 × 200)
#   pictures/thumbnails/NAME.svg    → PUBLIC/NAME.png                       (240 × 150)
# Usage: pictures.sh PUBLIC_DIR [SOURCE.svg ...]   (every source by default)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
public=$1
shift
sources=("$@")
((${#sources[@]})) || sources=("$here"/pictures/*/*.svg)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for svg in "${sources[@]}"; do
  name=$(basename "$svg" .svg)
  group=$(basename "$(dirname "$svg")")
  case $group in
    layer-icons) size=(96 96) out=$public/images/layer-icons/$name.webp ;;
    fish-species) size=(320 200) out=$public/images/fish-species/$name.webp ;;
    thumbnails) size=(240 150) out=$public/$name.png ;;
    *) echo "no rule for pictures/$group" >&2; exit 2 ;;
  esac
  mkdir -p "$(dirname "$out")"
  if [[ $out == *.webp ]]; then
    rsvg-convert -w "${size[0]}" -h "${size[1]}" "$svg" -o "$work/$name.png"
    cwebp -quiet -q 90 -m 6 -metadata none "$work/$name.png" -o "$out"
  else
    rsvg-convert -w "${size[0]}" -h "${size[1]}" "$svg" -o "$out"
  fi
done
echo "pictures: ${#sources[@]} rendered"
