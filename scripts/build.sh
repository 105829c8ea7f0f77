#!/usr/bin/env bash
# Builds the page and the native application into build/ (or $PELORA_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELORA_BUILD_DIR:-$root/build}

if [[ -f "$root/frontend/package.json" ]]; then
  (cd "$root/frontend" && npm run --silent build)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
