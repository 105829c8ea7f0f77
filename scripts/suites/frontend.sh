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
read -r passed failed skipped < <(vitest_counts "$report" "$rc")
rm -f "$report"
counts_line "$passed" "$failed" "$skipped"
((failed == 0))
