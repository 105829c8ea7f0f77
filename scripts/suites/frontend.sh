#!/usr/bin/env bash
# The page's unit tests (Vitest). Prints "N passed, N failed" (", N skipped") last.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root/frontend" || exit 1
[[ -d node_modules ]] || npm ci --no-audit --no-fund --loglevel=error

source "$root/scripts/test-counts.sh"
report=$(mktemp)
# One worker a core: Vitest's own default leaves one core free, which on a two-core
# machine halves the suite's pace.
npx vitest run --maxWorkers="$(nproc)" --reporter=default --reporter=json --outputFile.json="$report"
rc=$?
# Skipped and todo tests did not run; a run that found no test at all failed.
read -r passed failed skipped < <(node -e '
  const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  console.log(r.numPassedTests, r.numFailedTests + (r.numFailedTestSuites || 0), r.numPendingTests + r.numTodoTests);
' "$report" 2>/dev/null || echo "0 1 0")
rm -f "$report"
((rc != 0 && failed == 0)) && failed=1
read -r passed failed skipped < <(ran_nothing_fails "$passed" "$failed" "$skipped")
counts_line "$passed" "$failed" "$skipped"
((failed == 0))
