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

# Formatting is part of the tests: unformatted code fails the run.
if bash scripts/format.sh --check >/tmp/pelora-format.log 2>&1; then record format 1 0; else
  tail -n 40 /tmp/pelora-format.log; record format 0 1; fi

if ! PELORA_WERROR=1 bash scripts/build.sh -DPELORA_WERROR=ON; then
  record build 0 1
  summary
  exit 1
fi

# Native suites (GoogleTest through CTest).
log=$(mktemp)
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300) 2>&1 | tee "$log"
record ctest $(ctest_counts "$log")

# Further suites register themselves as scripts/suites/*.sh; each prints "N passed, N failed"
# (", N skipped") last.
for suite in scripts/suites/*.sh; do
  [[ -f $suite ]] || continue
  name=$(basename "$suite" .sh)
  out=$(mktemp)
  PELORA_BUILD_DIR=$build bash "$suite" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  record "$name" $(suite_counts "$out" "$rc")
done

summary
((failed == 0))
