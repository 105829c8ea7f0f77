#!/usr/bin/env bash
# Runs bench/particles_bench.mjs against the built application, in the end-to-end tests'
# setting (private X server and D-Bus session, loopback-only network namespace).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec bash "$root/e2e/run.sh" --bench ../bench/particles_bench.mjs
