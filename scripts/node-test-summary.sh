# Sourced by suites that run node's test runner: node_test_summary LOG STATUS prints
# "N passed, N failed" from the runner's closing counts and fails when anything failed.
node_test_summary() {
  local log=$1 rc=$2 passed failed
  passed=$(sed -nE 's/^(ℹ|#) pass ([0-9]+)$/\2/p' "$log" | tail -n 1)
  failed=$(sed -nE 's/^(ℹ|#) fail ([0-9]+)$/\2/p' "$log" | tail -n 1)
  passed=${passed:-0}
  failed=${failed:-0}
  ((rc != 0 && failed == 0)) && failed=1
  echo "$passed passed, $failed failed"
  ((failed == 0))
}
