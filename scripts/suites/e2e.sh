#!/usr/bin/env bash
# End-to-end tests of the built application (e2e/run.sh: Xvfb, loopback-only network
# namespace, WebKitWebDriver). Prints "N passed, N failed" last.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
log=$(mktemp)
timeout 600 bash "$root/e2e/run.sh" 2>&1 | tee "$log" | grep -v '^dbus-daemon\|^SpiRegistry'
rc=${PIPESTATUS[0]}
passed=$(sed -nE 's/^(ℹ|#) pass ([0-9]+)$/\2/p' "$log" | tail -n 1)
failed=$(sed -nE 's/^(ℹ|#) fail ([0-9]+)$/\2/p' "$log" | tail -n 1)
rm -f "$log"
passed=${passed:-0}
failed=${failed:-0}
((rc != 0 && failed == 0)) && failed=1
echo "$passed passed, $failed failed"
((failed == 0))
