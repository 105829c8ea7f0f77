#!/usr/bin/env bash
# Builds the native application, with the page it embeds, into build/ (or
# $PELORA_BUILD_DIR). CMake builds the page itself (frontend/, with Node.js and npm).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELORA_BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
