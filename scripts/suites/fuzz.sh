#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own and runs each
# briefly (PELORA_FUZZ_SECONDS, 25 s) over its committed seed corpus (and dictionary,
# corpus/<target>.dict), several at once. One pass per target that ran clean; the last
# line is "N passed, N failed". Longer runs: PELORA_FUZZ_SECONDS=3600 bash scripts/suites/fuzz.sh
# With --build-only it builds the targets and stops (the test command builds them beside
# other suites, ahead of their run).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${PELORA_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${PELORA_FUZZ_SECONDS:-25}
# Each target with the source folder that holds it (and its seed corpus, where there is one).
declare -A target_dirs=(
  [nmea_lines_fuzzer]=core/fuzz
  [ais_decoder_fuzzer]=core/fuzz
  [web_address_fuzz]=app/fuzz
  [proxy_address_fuzz]=app/fuzz
  [event_stream_fuzz]=app/fuzz
  [bridge_message_fuzz]=platform/fuzz
  [update_parsers_fuzzer]=core/fuzz
  [scan_hosts_fuzzer]=core/fuzz
  [links_config_fuzz]=app/fuzz
)
targets=("${!target_dirs[@]}")

passed=0
failed=0
if ! CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELORA_BUILD_FUZZERS=ON -DPELORA_BUILD_APP=OFF -DPELORA_BUILD_TESTS=OFF >/dev/null ||
  ! cmake --build "$build" --target "${targets[@]}"; then
  echo "fuzz targets failed to build"
  echo "0 passed, ${#targets[@]} failed"
  exit 1
fi
[[ ${1:-} == --build-only ]] && exit 0

# Inputs that break a target are kept here for replaying: "$build/<folder>/<target> <file>".
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

# run_target <target>: one target for the set time over its seeds; its log and outcome
# land in $work/<target>.*.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_target() {
  local target=$1 dir=${target_dirs[$1]} corpus=() dict=() status=0
  # New inputs go to a scratch folder, never into the committed seeds.
  mkdir -p "$work/$target.new"
  [[ -d "$root/$dir/corpus/$target" ]] && corpus=("$root/$dir/corpus/$target")
  # A dictionary of tokens the target's input is made of, where one is committed.
  [[ -f "$root/$dir/corpus/$target.dict" ]] && dict=(-dict="$root/$dir/corpus/$target.dict")
  "$build/$dir/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work/$target.new" "${corpus[@]}" \
    2>"$work/$target.log" || status=$?
  echo "$status" >"$work/$target.status"
}

# The targets run side by side, one a core (each is one process on one thread, which
# runs the set seconds whatever the others do): the suite takes a few times the set
# seconds, not their sum over all targets.
jobs_max=$(nproc)
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || true; done
  run_target "$target" &
done
wait

for target in "${targets[@]}"; do
  echo "== $target: ${seconds} s"
  if [[ $(cat "$work/$target.status") == 0 ]]; then
    grep -E '^(stat::number_of_executed_units|Done [0-9]+ runs)' "$work/$target.log"
    passed=$((passed + 1))
  else
    tail -n 40 "$work/$target.log"
    failed=$((failed + 1))
  fi
done

echo "$passed passed, $failed failed"
((failed == 0))
