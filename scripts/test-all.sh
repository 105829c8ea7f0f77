#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every suite. Ends with one line
# "N passed, N failed" over all suites, with ", N skipped" after it when tests were skipped
# (never counted as passed), and exits non-zero on any failure; a suite that ran nothing
# failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELORA_BUILD_DIR:-$root/build}
cd "$root"
source "$root/scripts/test-counts.sh"

passed=0
failed=0
skipped=0
record() {  # record <suite> <passed> <failed> [<skipped>]
  local s=${4:-0}
  echo "== $1: $(counts_line "$2" "$3" "$s")"
  passed=$((passed + $2))
  failed=$((failed + $3))
  skipped=$((skipped + s))
}
summary() { counts_line "$passed" "$failed" "$skipped"; }

if [[ ${PELORA_SKIP_INSTALL:-} != 1 ]]; then
  bash scripts/install-deps.sh || { record install 0 1; summary; exit 1; }
fi

# Work with no pace of its own (the formatting check, the fuzz targets' build, the geodata
# suite: none waits on a clock) runs beside the rest at the lowest priority, in the time
# the build and the suites leave while they wait (a window's test waits for its page, a
# native test for its stand-in). On a machine with cores to spare it is done early; on a
# small one it takes no processor time from work that has to keep time.
lane=$(mktemp -d)
lane_groups=()
# in_lane <name> <command...>: started now, in a session of its own (so that an early end
# can stop it whole); its output and status land in $lane. Where the kernel shares the
# processor out by session (autogroups), the session's own share is lowered too: nice alone
# only ranks processes inside their session.
in_lane() {
  local name=$1
  shift
  setsid bash -c '{ echo 19 >/proc/self/autogroup; } 2>/dev/null
    nice -n 19 "${@:2}" >"$1.log" 2>&1; echo $? >"$1.status"' _ "$lane/$name" "$@" &
  eval "lane_$name=\$!"
  lane_groups+=("$!")
}
# A run that stops early takes its lane along.
trap 'for g in "${lane_groups[@]}"; do kill -- "-$g" 2>/dev/null; done; rm -rf "$lane"' EXIT
# lane_result <name>: waits for it; its output, and its status as this shell's. Only
# this shell can wait for its lanes: never call it inside a pipe or a command substitution,
# whose subshell would find no such child, and read a lane still running as a failure.
lane_result() {
  local pid_var="lane_$1" status
  wait "${!pid_var}"
  cat "$lane/$1.log"
  status=$(cat "$lane/$1.status" 2>/dev/null) || status=1
  return "$status"
}
# format_result: the formatting check's counts, with its complaints when it failed.
format_result() {
  if lane_result format >"$lane/format.out"; then record format 1 0; else
    tail -n 40 "$lane/format.out"
    record format 0 1
  fi
}

# Formatting is part of the tests: unformatted code fails the run.
in_lane format bash scripts/format.sh --check
in_lane fuzz_build bash scripts/suites/fuzz.sh --build-only
in_lane geodata env PELORA_BUILD_DIR="$build" bash scripts/suites/geodata.sh

if ! PELORA_WERROR=1 bash scripts/build.sh -DPELORA_WERROR=ON -DPELORA_LINE_TABLES_ONLY=ON; then
  record build 0 1
  # The check needs no build: what it found is worth as much now.
  format_result
  summary
  exit 1
fi
format_result

# Native suites (GoogleTest through CTest).
log=$(mktemp)
# Two tests a core: many wait for their stand-in or a network timeout.
(cd "$build" && ctest --output-on-failure --parallel $((2 * $(nproc))) --timeout 300) 2>&1 | tee "$log"
record ctest $(ctest_counts "$log")

# Further suites register themselves as scripts/suites/*.sh; each prints "N passed, N failed"
# (", N skipped") last.
for suite in scripts/suites/*.sh; do
  [[ -f $suite ]] || continue
  name=$(basename "$suite" .sh)
  out=$(mktemp)
  if [[ $name == geodata ]]; then
    lane_result geodata >"$out"
    rc=$?
    cat "$out"
  else
    # The fuzz targets run on the build the lane made (built by now, or finished first).
    [[ $name == fuzz ]] && { lane_result fuzz_build >/dev/null || true; }
    PELORA_BUILD_DIR=$build bash "$suite" 2>&1 | tee "$out"
    rc=${PIPESTATUS[0]}
  fi
  record "$name" $(suite_counts "$out" "$rc")
done

summary
((failed == 0))
