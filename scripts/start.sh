#!/usr/bin/env bash
# Installs what is needed, builds, and starts the application. The whole application
# always runs in a network namespace with loopback only: the AIS receivers scan the
# default gateway, and nothing of this project may reach another address.
#
#   bash scripts/start.sh                  the demo: the stand-in services (backend with
#                                          demo accounts, map-data host) on loopback,
#                                          and the application on them
#   bash scripts/start.sh --backend URL    the application on another backend
# Other arguments go to the application.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELORA_BUILD_DIR:-$root/build}

# Inside the namespace: start the stand-in unless a backend was named, then the app.
if [[ ${1:-} == --inside-namespace ]]; then
  shift
  ip link set lo up
  backend=$1
  shift
  if [[ -z $backend ]]; then
    coproc standin { exec /usr/bin/python3 "$root/tools/standin/server.py" --port 0 --exit-on-stdin-eof; }
    read -r ports <&"${standin[0]}"
    port=$(/usr/bin/python3 -c 'import json, sys; print(json.loads(sys.argv[1])["http"])' "$ports")
    backend="http://127.0.0.1:$port"
    # The same stand-in plays the map-data host.
    export PELORA_MAPDATA_URL=${PELORA_MAPDATA_URL:-$backend}
    # The automatic trip download would keep the stand-in busy drawing tiles a few
    # minutes into the demo; the dialog's download still works.
    export PELORA_OFFLINE_AUTO=${PELORA_OFFLINE_AUTO:-off}
    cat <<DEMO

Solvane Pelora demo: the stand-in backend runs at $backend (this computer only).
Sign in with one of its demo accounts:
  captain  / sea-breeze-42    an ordinary account
  deckhand / temporary-pass   must choose a new password at sign-in
Registration works with any e-mail address; the e-mailed code is always 123456.

DEMO
  fi
  export PELORA_BACKEND_URL=$backend
  status=0
  "$build/app/solvane-pelora" "$@" || status=$?
  exit "$status"
fi

backend=""
args=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --backend)
      [[ $# -ge 2 ]] || { echo "--backend needs a URL" >&2; exit 2; }
      backend=$2
      shift 2
      ;;
    --backend=*)
      backend=${1#--backend=}
      shift
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done

bash "$root/scripts/install-deps.sh"
# The application with its page is all the demo runs from the build (the stand-in is
# Python; the update helper is run from where the package installs it): the tests and
# benchmarks are left to the test command.
bash "$root/scripts/build.sh" --target solvane-pelora
exec unshare -n -- bash "$root/scripts/start.sh" --inside-namespace "$backend" "${args[@]}"
