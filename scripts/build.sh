#!/usr/bin/env bash
# Builds the native application, with the page it embeds, into build/ (or
# $PELORA_BUILD_DIR). CMake builds the page itself (frontend/, with Node.js and npm).
#   bash scripts/build.sh [--target NAME]... [CMAKE ARGUMENTS]
# builds every target (the tests and benchmarks too), or only the targets named and what
# they need; other arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELORA_BUILD_DIR:-$root/build}

targets=()
configure=()
while (($#)); do
  case $1 in
    --target)
      (($# >= 2)) || { echo "--target needs a name" >&2; exit 2; }
      targets+=(--target "$2")
      shift 2
      ;;
    *)
      configure+=("$1")
      shift
      ;;
  esac
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
