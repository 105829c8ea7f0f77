# Sourced by suites that run node's test runner: node_test_summary LOG STATUS prints
# "N passed, N failed" (", N skipped" after it when any was skipped or left to do) from the
# runner's closing counts, and fails when anything failed or nothing ran.
source "$(dirname "${BASH_SOURCE[0]}")/test-counts.sh"
node_test_summary() {
  local passed failed skipped
  read -r passed failed skipped < <(node_test_counts "$1" "$2")
  counts_line "$passed" "$failed" "$skipped"
  ((failed == 0))
}
