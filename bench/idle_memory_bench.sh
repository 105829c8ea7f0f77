#!/usr/bin/env bash
# Runs bench/idle_memory_bench.mjs twice side by side against the built application, each
# in the end-to-end tests' setting of its own (private X server and D-Bus session,
# loopback-only network namespace): the default preset with its particles drawn, and the
# same with the particle layer hidden. Prints both runs' lines, the particles' first.
# PELORA_IDLE_MINUTES sets the length of a full run (60); the limit of each run follows it.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
minutes=${PELORA_IDLE_MINUTES:-60}
[[ ${PELORA_BENCH_SHORT:-} == 1 ]] && minutes=1
export PELORA_BENCH_LIMIT=${PELORA_BENCH_LIMIT:-$((minutes * 60 + 900))}

out=$(mktemp -d)
on= off=
trap 'kill $on $off 2>/dev/null; wait; rm -rf "$out"' EXIT
PELORA_IDLE_PARTICLES=on bash "$root/e2e/run.sh" --bench ../bench/idle_memory_bench.mjs >"$out/on" 2>&1 &
on=$!
PELORA_IDLE_PARTICLES=off bash "$root/e2e/run.sh" --bench ../bench/idle_memory_bench.mjs >"$out/off" 2>&1 &
off=$!
status=0
wait "$on" || status=$?
wait "$off" || status=$?
cat "$out/on" "$out/off"
exit "$status"
