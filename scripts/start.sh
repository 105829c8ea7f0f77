#!/usr/bin/env bash
# Installs what is needed, builds, and starts the application. The whole application
# always runs in a network namespace with loopback only: the AIS receivers scan the
# default gateway, and nothing of this project may reach another address. Inside it the
# stand-in services (tools/standin: backend and map-data host) play the maker's servers
# for the demo, on 127.0.0.1 port PELORA_STANDIN_PORT (47100).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELORA_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
export PELORA_STANDIN_PORT=${PELORA_STANDIN_PORT:-47100}
# shellcheck disable=SC2016
exec unshare -n -- sh -c '
  ip link set lo up
  ready=$(mktemp)
  python3 "$0/tools/standin/server.py" --port "$PELORA_STANDIN_PORT" >"$ready" &
  standin=$!
  for _ in $(seq 50); do [ -s "$ready" ] && break; sleep 0.1; done
  [ -s "$ready" ] || echo "the stand-in services did not start on port $PELORA_STANDIN_PORT" >&2
  rm -f "$ready"
  base="http://127.0.0.1:$PELORA_STANDIN_PORT"
  export PELORA_BACKEND_URL="${PELORA_BACKEND_URL:-$base}" PELORA_MAPDATA_URL="${PELORA_MAPDATA_URL:-$base}"
  app=$1
  shift
  "$app" "$@"
  status=$?
  kill "$standin" 2>/dev/null
  exit $status' "$root" "$build/app/solvane-pelora" "$@"
