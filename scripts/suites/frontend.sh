#!/usr/bin/env bash
# The page's unit tests (Vitest). Prints "N passed, N failed" last.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root/frontend" || exit 1
[[ -d node_modules ]] || npm ci --no-audit --no-fund --loglevel=error

report=$(mktemp)
npx vitest run --reporter=default --reporter=json --outputFile.json="$report"
rc=$?
read -r passed failed < <(node -e '
  const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  console.log(r.numPassedTests, r.numFailedTests + (r.numFailedTestSuites || 0));
' "$report" 2>/dev/null || echo "0 1")
rm -f "$report"
((rc != 0 && failed == 0)) && failed=1
echo "$passed passed, $failed failed"
((failed == 0))
