# Sourced by the test command and its suites: reads what a runner printed and says what
# ran. Every count is "passed failed skipped"; a run in which nothing ran at all counts as
# one failure, since a suite that finds no tests has tested nothing.

# counts_line <passed> <failed> <skipped>: the closing line CI reads,
# "N passed, N failed", with ", N skipped" after it when any was skipped.
counts_line() {
  local line="$1 passed, $2 failed"
  (($3 > 0)) && line+=", $3 skipped"
  echo "$line"
}

# ran_nothing_fails <passed> <failed> <skipped>: the counts, with the failure added when
# nothing ran.
ran_nothing_fails() {
  if (($1 + $2 + $3 == 0)); then echo "0 1 0"; else echo "$1 $2 $3"; fi
}

# ctest_counts <log>: CTest's closing summary counts a skipped test (GTEST_SKIP, which
# CTest marks "***Skipped") as passed; the list of tests that did not run names them,
# with disabled ones, which the summary leaves out of its total.
ctest_counts() {
  local log=$1 summary total failed skipped disabled
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [[ -z $summary ]]; then
    echo "0 1 0"
    return
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  failed=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
  skipped=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log")
  disabled=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Disabled\)$' "$log")
  ran_nothing_fails $((total - failed - skipped)) "$failed" $((skipped + disabled))
}

# node_test_counts <log> <status>: node's test runner's closing counts (TAP "# pass N" or
# the spec reporter's "ℹ pass N"); cancelled tests did not pass, todo tests did not run.
# A runner that ended badly with no failure counted gets one.
node_test_counts() {
  local log=$1 rc=$2 passed failed cancelled skipped todo
  last_count() { sed -nE "s/^(ℹ|#) $1 ([0-9]+)\$/\\2/p" "$log" | tail -n 1; }
  passed=$(last_count pass)
  failed=$(last_count fail)
  cancelled=$(last_count cancelled)
  skipped=$(last_count skipped)
  todo=$(last_count todo)
  failed=$((${failed:-0} + ${cancelled:-0}))
  ((rc != 0 && failed == 0)) && failed=1
  ran_nothing_fails "${passed:-0}" "$failed" $((${skipped:-0} + ${todo:-0}))
}

# suite_counts <log> <status>: a suite's own closing line; a suite that printed none, or
# ended badly with no failure counted, failed.
suite_counts() {
  local log=$1 rc=$2 line passed failed skipped
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$' "$log" | tail -n 1)
  if [[ -z $line ]]; then
    echo "0 1 0"
    return
  fi
  passed=$(sed -E 's/^([0-9]+) passed.*/\1/' <<<"$line")
  failed=$(sed -E 's/^[0-9]+ passed, ([0-9]+) failed.*/\1/' <<<"$line")
  skipped=$(sed -nE 's/.*, ([0-9]+) skipped$/\1/p' <<<"$line")
  ((rc != 0 && failed == 0)) && failed=1
  ran_nothing_fails "$passed" "$failed" "${skipped:-0}"
}

# vitest_counts <report> <status>: Vitest's JSON report. Its failed suites are every file
# and `describe` around a failed test, so they are not added to the failed tests; a file
# counts as one failure only when it failed without a failed test of its own (it did not
# load, or a hook failed). Skipped and todo tests did not run. A report that cannot be
# read, or a runner that ended badly with no failure counted, failed.
vitest_counts() {
  local report=$1 rc=$2 passed failed skipped
  read -r passed failed skipped < <(node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const failedAlone = r.testResults.filter(
      (file) => file.status === "failed" && !file.assertionResults.some((test) => test.status === "failed"),
    ).length;
    console.log(r.numPassedTests, r.numFailedTests + failedAlone, r.numPendingTests + r.numTodoTests);
  ' "$report" 2>/dev/null || echo "0 1 0")
  ((rc != 0 && failed == 0)) && failed=1
  ran_nothing_fails "$passed" "$failed" "$skipped"
}
