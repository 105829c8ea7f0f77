#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every suite. Ends with one line
# "N passed, N failed" over all suites and exits non-zero on any failure.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELORA_BUILD_DIR:-$root/build}
cd "$root"

passed=0
failed=0
record() {  # record <suite> <passed> <failed>
  echo "== $1: $2 passed, $3 failed"
  passed=$((passed + $2))
  failed=$((failed + $3))
}

if [[ ${PELORA_SKIP_INSTALL:-} != 1 ]]; then
  bash scripts/install-deps.sh || { record install 0 1; echo "$passed passed, $failed failed"; exit 1; }
fi

# Formatting is part of the tests: unformatted code fails the run.
if bash scripts/format.sh --check >/tmp/pelora-format.log 2>&1; then record format 1 0; else
  tail -n 40 /tmp/pelora-format.log; record format 0 1; fi

if ! PELORA_WERROR=1 bash scripts/build.sh -DPELORA_WERROR=ON; then
  record build 0 1
  echo "$passed passed, $failed failed"
  exit 1
fi

# Native suites (GoogleTest through CTest).
log=$(mktemp)
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300) 2>&1 | tee "$log"
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
if [[ -n $summary ]]; then
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
  record ctest $((total - bad)) "$bad"
else
  record ctest 0 1
fi

# Further suites register themselves as scripts/suites/*.sh; each prints "N passed, N failed" last.
for suite in scripts/suites/*.sh; do
  [[ -f $suite ]] || continue
  name=$(basename "$suite" .sh)
  out=$(mktemp)
  PELORA_BUILD_DIR=$build bash "$suite" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$out" | tail -n 1)
  if [[ -n $line ]]; then
    p=$(sed -E 's/^([0-9]+) passed.*/\1/' <<<"$line")
    f=$(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")
    ((rc != 0 && f == 0)) && f=1
    record "$name" "$p" "$f"
  else
    record "$name" 0 1
  fi
done

echo "$passed passed, $failed failed"
((failed == 0))
