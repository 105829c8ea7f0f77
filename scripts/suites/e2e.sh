#!/usr/bin/env bash
# End-to-end tests of the built application (e2e/run.sh: Xvfb, loopback-only network
# namespace, WebKitWebDriver). Prints "N passed, N failed" last.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/node-test-summary.sh"
log=$(mktemp)
# The limit only stops a hung run (each file has limits of its own): with the files side
# by side (e2e/run.sh, half the cores at a time) the suite took about 13 minutes on 8 cores
# kept busy by other builds and tests (load average 35 to 50), and on 2 cores, one file at
# a time, up to 30.
timeout 2700 bash "$root/e2e/run.sh" 2>&1 | tee "$log" | grep -v '^dbus-daemon\|^SpiRegistry'
rc=${PIPESTATUS[0]}
node_test_summary "$log" "$rc"
status=$?
rm -f "$log"
exit $status
