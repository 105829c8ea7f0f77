#!/usr/bin/env bash
# What a second run of scripts/install-deps.sh installs again: the page's packages only
# when their lockfile changed (npm ci empties node_modules first, so a needless one costs a
# minute and more at every start). Run by CTest over stand-ins for dpkg, locale and npm.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/stand-ins.sh"

cp "$source_root/scripts/install-deps.sh" "$tree/scripts/"
export CALLS=$work/calls
step bin/dpkg-query "printf 'install ok installed'"
step bin/locale 'echo de_DE.utf8'
step bin/systemctl 'exit 0'
step bin/npm 'echo "npm $* in ${PWD##*/}" >>"$CALLS"; rm -rf node_modules; mkdir node_modules'
mkdir -p "$tree/frontend" "$tree/e2e"
echo '{"lockfileVersion": 3}' >"$tree/frontend/package-lock.json"
echo '{"lockfileVersion": 3}' >"$tree/e2e/package-lock.json"
export PATH=$tree/bin:$PATH
installs() { sort "$CALLS" 2>/dev/null | tr '\n' ';'; }

bash "$tree/scripts/install-deps.sh" >"$work/out" 2>&1
expect "a first run installs each folder's packages" \
  test "$(installs)" = "npm ci --no-audit --no-fund --loglevel=error in e2e;npm ci --no-audit --no-fund --loglevel=error in frontend;"

rm -f "$CALLS"
bash "$tree/scripts/install-deps.sh" >"$work/out" 2>&1
expect "a second run with the same lockfiles installs nothing" test -z "$(installs)"

rm -f "$CALLS"
echo '{"lockfileVersion": 3, "packages": {}}' >"$tree/frontend/package-lock.json"
bash "$tree/scripts/install-deps.sh" >"$work/out" 2>&1
expect "a changed lockfile installs that folder again" \
  test "$(installs)" = "npm ci --no-audit --no-fund --loglevel=error in frontend;"

rm -f "$CALLS"
rm -rf "$tree/e2e/node_modules"
bash "$tree/scripts/install-deps.sh" >"$work/out" 2>&1
expect "a folder whose packages were removed is installed again" \
  test "$(installs)" = "npm ci --no-audit --no-fund --loglevel=error in e2e;"

finish
