#!/usr/bin/env bash
# What the test command reads from each runner's output (scripts/test-counts.sh), fed with
# small outputs of the kinds the runners print. Run by CTest.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../test-counts.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bad=0
# expect <what> <wanted> <got>
expect() {
  if [[ $2 == "$3" ]]; then echo "ok - $1"; else
    echo "not ok - $1: wanted '$2', got '$3'"
    bad=$((bad + 1))
  fi
}
# log <text>: a file holding the text, for the functions that read a runner's log.
log() {
  local file
  file=$(mktemp -p "$work")
  printf '%s\n' "$1" >"$file"
  echo "$file"
}

expect "CTest: a skipped and a disabled test are skipped, not passed" "1 1 2" "$(ctest_counts "$(log '
1/4 Test #1: a ................................   Passed    0.03 sec
2/4 Test #2: b ................................***Skipped   0.03 sec
3/4 Test #3: c ................................***Failed    0.04 sec
4/4 Test #4: d ................................***Not Run (Disabled)   0.00 sec

67% tests passed, 1 tests failed out of 3

Total Test time (real) =   0.11 sec

The following tests did not run:
	  2 - b (Skipped)
	  4 - d (Disabled)

The following tests FAILED:
	  3 - c (Failed)')")"
expect "CTest: every test passed" "3 0 0" "$(ctest_counts "$(log '100% tests passed, 0 tests failed out of 3')")"
expect "CTest: no test found fails" "0 1 0" "$(ctest_counts "$(log 'No tests were found!!!')")"

expect "node TAP: skipped and todo tests apart, cancelled ones failed" "5 2 3" "$(node_test_counts "$(log '
# tests 10
# suites 0
# pass 5
# fail 1
# cancelled 1
# skipped 2
# todo 1')" 1)"
expect "node spec reporter" "4 0 0" "$(node_test_counts "$(log 'ℹ tests 4
ℹ pass 4
ℹ fail 0')" 0)"
expect "node: no test files ran fails" "0 1 0" "$(node_test_counts "$(log '
# tests 0
# pass 0
# fail 0')" 0)"
expect "node: a runner that ended badly without a count failed" "0 1 0" "$(node_test_counts "$(log 'Error: x')" 1)"

expect "suite: its closing line with skipped tests" "7 0 2" "$(suite_counts "$(log '== x
7 passed, 0 failed, 2 skipped')" 0)"
expect "suite: its closing line without skipped tests" "7 1 0" "$(suite_counts "$(log '7 passed, 1 failed')" 1)"
expect "suite: ended badly with no failure counted" "7 1 0" "$(suite_counts "$(log '7 passed, 0 failed')" 2)"
expect "suite: no closing line fails" "0 1 0" "$(suite_counts "$(log 'Segmentation fault')" 139)"
expect "suite: ran nothing fails" "0 1 0" "$(suite_counts "$(log '0 passed, 0 failed')" 0)"

# A failed test in a `describe` of a file, a file that did not load and one whose hook
# failed after its tests passed: Vitest counts five failed suites.
vitest_report='{"numFailedTestSuites":5,"numPassedTests":2,"numFailedTests":1,"numPendingTests":1,"numTodoTests":0,
"testResults":[
{"name":"failing.test.ts","status":"failed","assertionResults":[{"status":"failed"},{"status":"passed"},{"status":"skipped"}]},
{"name":"broken.test.ts","status":"failed","assertionResults":[]},
{"name":"hook.test.ts","status":"failed","assertionResults":[{"status":"passed"}]}]}'
expect "vitest: a failed test counts once, a file only when it failed without one" "2 3 1" \
  "$(vitest_counts "$(log "$vitest_report")" 1)"
expect "vitest: every test passed" "3 0 2" "$(vitest_counts "$(log '{"numFailedTestSuites":0,"numPassedTests":3,
"numFailedTests":0,"numPendingTests":1,"numTodoTests":1,"testResults":[{"status":"passed","assertionResults":[]}]}')" 0)"
expect "vitest: no report fails" "0 1 0" "$(vitest_counts "$work/none.json" 1)"
expect "vitest: ended badly with no failure counted" "3 1 0" "$(vitest_counts "$(log '{"numPassedTests":3,
"numFailedTests":0,"numPendingTests":0,"numTodoTests":0,"testResults":[]}')" 1)"

expect "the closing line with none skipped" "12 passed, 0 failed" "$(counts_line 12 0 0)"
expect "the closing line with skipped tests" "12 passed, 1 failed, 3 skipped" "$(counts_line 12 1 3)"
# CI reads exactly this form, alone on its line.
counts_line 12 1 3 | grep -qxE '[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?'
expect "the closing line is the form CI reads" 0 $?

((bad == 0))
