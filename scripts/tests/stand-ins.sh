# Sourced by the tests of the project's commands: a throw-away tree ($tree, with scripts/
# and bin/ for stand-in programs put ahead on the PATH) in which the command under test
# runs over stand-ins for the steps it calls, and the checks' tally.
source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/scripts/suites" "$tree/bin" "$work/build"

# step <path in the tree> <body>: a stand-in script.
step() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$tree/$1"
  chmod +x "$tree/$1"
}

bad=0
# expect <what> <command...>: the command succeeds.
expect() {
  local what=$1
  shift
  if "$@"; then echo "ok - $what"; else
    echo "not ok - $what"
    bad=$((bad + 1))
  fi
}
# finish: the tally as the status; the last run's output, if any was kept, when a check failed.
finish() {
  if ((bad > 0)) && [[ -f $work/out ]]; then
    echo "--- the last run's output:"
    cat "$work/out"
  fi
  ((bad == 0))
}
