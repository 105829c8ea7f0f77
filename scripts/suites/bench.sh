#!/usr/bin/env bash
# Every benchmark once in its short mode (PELORA_BENCH_SHORT=1: small sizes, a few
# seconds each), so that one that no longer runs fails the test command. No figure is
# checked: figures come from full runs by hand (bench/, e2e/bench/). One pass per
# benchmark that ended well; the last line is "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${PELORA_BUILD_DIR:-$root/build}
export PELORA_BUILD_DIR=$build PELORA_BENCH_SHORT=1

passed=0
failed=0
# bench <name> <command...>: its output, and whether it ended well and printed a figure.
bench() {
  local name=$1 out status
  shift
  out=$(mktemp)
  echo "== $name"
  "$@" >"$out" 2>&1
  status=$?
  if ((status == 0)) && grep -qE '^[a-z0-9_]+ [0-9.]+ ' "$out"; then
    grep -vE '^dbus-daemon|^SpiRegistry' "$out"
    echo "ok - $name"
    passed=$((passed + 1))
  else
    # A benchmark that drives the window says first why it failed, with the application's
    # last lines (e2e/driver/bench.mjs); then the end of everything it printed.
    if grep -q '^bench: ' "$out"; then
      grep '^bench: ' "$out"
      echo "-- the last lines of its output:"
    fi
    tail -n 40 "$out"
    echo "not ok - $name (exit $status)"
    failed=$((failed + 1))
  fi
  rm -f "$out"
}

# Programs that send or listen run where only loopback exists, as the application does.
loopback_only() { unshare --net -- sh -c 'ip link set lo up && exec "$@"' sh "$@"; }

# The decoder's figure line reads "<seconds> s, <rate> lines/s": shown as a figure.
nmea_bench() {
  "$build/bench/pelora-nmea-bench" "$root/core/tests/data/real_receivers.aivdm" |
    sed -E 's#^([0-9.]+) s, ([0-9]+) lines/s$#nmea_lines_per_s \2 per_s#'
}

bench nmea nmea_bench
bench store "$build/bench/pelora-store-bench"
bench intake loopback_only "$build/bench/pelora-intake-bench" 1
bench assistant_turn loopback_only "$build/bench/pelora-assistant-turn-bench"
bench mapdata_tile /usr/bin/python3 "$root/bench/mapdata_tile_bench.py"
bench round_trip bash "$root/e2e/run.sh" --bench bench/round_trip.mjs
bench chart bash "$root/bench/chart_bench.sh"
bench particles bash "$root/bench/particles_bench.sh"
bench ais_live bash "$root/bench/ais_live_bench.sh"
bench offline_trip bash "$root/bench/offline_trip_bench.sh"
bench ocean bash "$root/bench/ocean_bench.sh"
bench idle_memory bash "$root/bench/idle_memory_bench.sh"

echo "$passed passed, $failed failed"
((failed == 0))
