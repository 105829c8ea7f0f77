#!/usr/bin/env bash
# The test command's own course (scripts/test-all.sh as it is), over a tree whose every
# step is a small stand-in: the build, the formatting check, ctest and two suites, one of
# them run in a lane and slower than everything else. Run by CTest.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/stand-ins.sh"

cp "$source_root/scripts/test-all.sh" "$source_root/scripts/test-counts.sh" "$tree/scripts/"
step scripts/format.sh 'sleep 1
[[ $STAND_IN_FORMAT == ok ]] || { echo "core/bad.cpp is not formatted"; exit 1; }'
step scripts/build.sh '[[ $STAND_IN_BUILD == ok ]]'
step bin/ctest 'echo "100% tests passed, 0 tests failed out of 4"'
step scripts/suites/fuzz.sh '[[ ${1:-} == --build-only ]] || echo "1 passed, 0 failed"'
# The geodata suite runs in a lane from the start and is still running when it is read.
step scripts/suites/geodata.sh 'sleep 4
echo "2 passed, 0 failed"'

# run <build> <format>: the test command's output in $work/out, its status returned.
run() {
  PATH=$tree/bin:$PATH PELORA_SKIP_INSTALL=1 PELORA_BUILD_DIR=$work/build \
    STAND_IN_BUILD=$1 STAND_IN_FORMAT=$2 bash "$tree/scripts/test-all.sh" >"$work/out" 2>&1
}
has() { grep -qxF -- "$1" "$work/out"; }
last_line() { [[ $(tail -n 1 "$work/out") == "$1" ]]; }

run ok ok
status=$?
expect "a lane still running is waited for and counted" has "== geodata: 2 passed, 0 failed"
expect "no wait outside the shell that started the lane" sh -c '! grep -q "not a child" "$0"' "$work/out"
expect "a good run: every suite counted" last_line "8 passed, 0 failed"
expect "a good run succeeds" test "$status" -eq 0

for format in ok bad; do
  run failed "$format"
  status=$?
  if [[ $format == ok ]]; then
    expect "a failed build still reports a good formatting check" has "== format: 1 passed, 0 failed"
    expect "a failed build: its counts" last_line "1 passed, 1 failed"
  else
    expect "a failed build still reports a bad formatting check" has "== format: 0 passed, 1 failed"
    expect "the formatting check's complaint is shown" has "core/bad.cpp is not formatted"
    expect "a failed build: its counts" last_line "0 passed, 2 failed"
  fi
  expect "a failed build fails the run" test "$status" -ne 0
done
finish
