#!/usr/bin/env bash
# Formats every C++ and page source in place; with --check only reports and fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
mode=${1:-}

mapfile -t cpp < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.inl' | while read -r f; do [[ -f $f ]] && echo "$f"; done)
status=0
if [[ $mode == --check ]]; then
  if ((${#cpp[@]})); then clang-format --dry-run --Werror "${cpp[@]}" || status=1; fi
  for dir in frontend e2e tools/geodata; do
    if [[ -f $dir/package.json ]] && grep -q '"format:check"' "$dir/package.json"; then
      (cd "$dir" && npm run --silent format:check) || status=1
    fi
  done
  exit $status
fi
if ((${#cpp[@]})); then clang-format -i "${cpp[@]}"; fi
for dir in frontend e2e tools/geodata; do
  if [[ -f $dir/package.json ]] && grep -q '"format"' "$dir/package.json"; then
    (cd "$dir" && npm run --silent format)
  fi
done
