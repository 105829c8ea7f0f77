#!/usr/bin/env bash
# What the first commands build: scripts/start.sh and scripts/build.sh as they are, over
# stand-ins for what they call (install-deps.sh, cmake, unshare). Run by CTest.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/stand-ins.sh"

cp "$source_root/scripts/start.sh" "$source_root/scripts/build.sh" "$tree/scripts/"
export CALLS=$work/calls
step scripts/install-deps.sh 'exit 0'
step bin/cmake 'echo "cmake $*" >>"$CALLS"'
step bin/unshare 'echo "unshare $*" >>"$CALLS"'
export PATH=$tree/bin:$PATH PELORA_BUILD_DIR=$work/build
building() { sed -n 's/^cmake --build //p' "$CALLS"; }
parallel="$work/build --parallel $(nproc)"

bash "$tree/scripts/start.sh" >/dev/null 2>&1
expect "the demo builds the application with its page, not the tests" \
  test "$(building)" = "$parallel --target solvane-pelora"
expect "the demo starts in a loopback-only namespace" grep -q '^unshare -n -- bash .*/start.sh --inside-namespace' "$CALLS"

rm -f "$CALLS"
bash "$tree/scripts/build.sh" -DPELORA_WERROR=ON >/dev/null 2>&1
expect "a build without targets, the test command's, builds everything" test "$(building)" = "$parallel"
expect "other arguments go to the configure step" grep -q '^cmake -S .* -DPELORA_WERROR=ON$' "$CALLS"

finish
