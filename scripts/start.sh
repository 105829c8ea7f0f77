#!/usr/bin/env bash
# Installs what is needed, builds, and starts the application. The whole application
# always runs in a network namespace with loopback only: the AIS receivers scan the
# default gateway, and nothing of this project may reach another address.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELORA_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
exec unshare -n -- sh -c 'ip link set lo up && exec "$0" "$@"' "$build/app/solvane-pelora" "$@"
