#!/usr/bin/env bash
# Runs the end-to-end tests against the built application: a private X server (Xvfb),
# a private D-Bus session, HOME and XDG folders in a fresh temporary folder, and the
# whole run inside a network namespace that has only loopback (and a PID namespace).
#
# WebKitGTK under test (these settings are for tests only, never for a user's start):
#   - The web process sandbox (bubblewrap) stays on: it works as root on CI's machine.
#     Where it cannot create its namespaces (a nested container), run with
#     PELORA_E2E_NO_SANDBOX=1, which sets WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1.
#   - LIBGL_ALWAYS_SOFTWARE=1: Xvfb has no GPU; Mesa's software renderer (llvmpipe)
#     gives the page WebGL 2 without probing for hardware.
#   - The DMA-BUF renderer and compositing stay on: with WEBKIT_DISABLE_DMABUF_RENDERER=1
#     or WEBKIT_DISABLE_COMPOSITING_MODE=1 WebDriver screenshots never complete.
#   - NO_AT_BRIDGE=1: no accessibility bus in the private D-Bus session.
# Extra arguments go to node's test runner (e.g. a test file). `run.sh --bench FILE` runs
# one benchmark script of e2e/bench/ with plain node instead, in the same harness.
set -euo pipefail
runner="node --test --test-concurrency=1"
if [[ ${1:-} == --bench ]]; then
  runner=node
  shift
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
export PELORA_BUILD_DIR=${PELORA_BUILD_DIR:-$root/build}

if [[ ! -x $PELORA_BUILD_DIR/app/solvane-pelora ]]; then
  echo "no application at $PELORA_BUILD_DIR/app/solvane-pelora: run scripts/build.sh" >&2
  exit 1
fi
[[ -d $here/node_modules ]] || (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)

sandbox=$(mktemp -d /tmp/pelora-e2e.XXXXXX)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,data,cache,config,run}
chmod 700 "$sandbox/run"

export HOME=$sandbox/home XDG_DATA_HOME=$sandbox/data XDG_CACHE_HOME=$sandbox/cache
export XDG_CONFIG_HOME=$sandbox/config XDG_RUNTIME_DIR=$sandbox/run
export LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1
if [[ ${PELORA_E2E_NO_SANDBOX:-} == 1 ]]; then export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1; fi

cd "$here"
# A PID namespace too: when the test runner ends, everything it started ends with it,
# even an application or driver that a failed test left behind. The private D-Bus
# session gets a Secret Service with an unlocked keyring (created on first unlock with
# this password), as a desktop session has after log-in: a locked one would wait for a
# prompt that nobody can answer.
# shellcheck disable=SC2016
exec unshare --net --pid --fork --mount-proc -- sh -c 'ip link set lo up && xvfb-run -a -s "-screen 0 1920x1080x24" \
  dbus-run-session -- sh "$0" "$@"' "$root/scripts/with_keyring.sh" $runner "${@:-tests/}"
