#!/usr/bin/env bash
# The map geodata kit's tests (node's test runner in tools/geodata): the PMTiles writer,
# and regenerated pieces of the committed basemap, glyphs, datasets and pictures compared
# byte for byte. Prints "N passed, N failed" last.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/node-test-summary.sh"
cd "$root/tools/geodata" || exit 1
[[ -d node_modules ]] || npm ci --no-audit --no-fund --loglevel=error
log=$(mktemp)
# The lagoon step makes many short-lived points: a larger young heap saves most of its time
# in garbage collection.
NODE_OPTIONS="${NODE_OPTIONS:-} --max-semi-space-size=128" node --test --test-reporter=tap test/*.test.mjs 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
node_test_summary "$log" "$rc"
status=$?
rm -f "$log"
exit $status
