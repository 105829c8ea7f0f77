#!/usr/bin/env bash
# Runs the end-to-end tests against the built application. Test files run side by side,
# each in a setting of its own (e2e/session.sh): a network namespace that has only
# loopback (so every stand-in and driver port is the file's own), a PID namespace, a
# private X server and D-Bus session with an unlocked Secret Service, and HOME and XDG
# folders in a fresh temporary folder.
#
#   bash e2e/run.sh                      every file of tests/
#   bash e2e/run.sh tests/map.test.mjs   one file (or several, or folders)
#   bash e2e/run.sh --bench FILE         one benchmark script with plain node, same setting
#                                        and the same tries after a crash or a hang
#
# PELORA_E2E_JOBS sets how many files run at once (default: half the cores, at least 1).
# Arguments that are not files or folders (e.g. --test-name-pattern=…) go to node's test
# runner for every file. Each file's output is shown whole once it has ended; the run
# ends with node's closing counts over all files ("# pass N", "# fail N").
#
# WebKitGTK under test (these settings are for tests only, never for a user's start):
#   - The web process sandbox (bubblewrap) stays on: it works as root on CI's machine.
#     Where it cannot create its namespaces (a nested container), run with
#     PELORA_E2E_NO_SANDBOX=1, which sets WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1.
#   - LIBGL_ALWAYS_SOFTWARE=1: Xvfb has no GPU; Mesa's software renderer (llvmpipe)
#     gives the page WebGL 2 without probing for hardware.
#   - The DMA-BUF renderer and compositing stay on: with WEBKIT_DISABLE_DMABUF_RENDERER=1
#     or WEBKIT_DISABLE_COMPOSITING_MODE=1 WebDriver screenshots never complete.
#   - NO_AT_BRIDGE=1: no accessibility bus in the private D-Bus session.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
export PELORA_BUILD_DIR=${PELORA_BUILD_DIR:-$root/build}

bench=
if [[ ${1:-} == --bench ]]; then
  bench=${2:?"--bench needs a script"}
  shift 2
fi

if [[ ! -x ${PELORA_APP:-$PELORA_BUILD_DIR/app/solvane-pelora} ]]; then
  echo "no application at ${PELORA_APP:-$PELORA_BUILD_DIR/app/solvane-pelora}: run scripts/build.sh" >&2
  exit 1
fi
[[ -d $here/node_modules ]] || (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)

export LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1
if [[ ${PELORA_E2E_NO_SANDBOX:-} == 1 ]]; then export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1; fi

work=$(mktemp -d /tmp/pelora-e2e.XXXXXX)
cleanup() {
  local job
  for job in $(jobs -p); do kill "$job" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# in_setting <folder> <command...>: the command in a setting of its own whose HOME and XDG
# folders lie in <folder>. --kill-child: when this run is stopped, the namespace ends too.
in_setting() {
  local dir=$1
  shift
  mkdir -p "$dir"/{home,data,cache,config,run,tmp}
  chmod 700 "$dir/run"
  (
    cd "$here"
    export HOME=$dir/home XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache
    export XDG_CONFIG_HOME=$dir/config XDG_RUNTIME_DIR=$dir/run TMPDIR=$dir/tmp
    exec unshare --net --pid --mount-proc --kill-child -- sh "$here/session.sh" "$@"
  )
}

# tries <folder> <log> <limit> <command...>: the command in a setting of its own, made
# again when its try crashed (five tries at most) or hung (two tries at most: a hang costs
# the whole limit, a crash seconds); its output lands in <log>,
# with every failed try's output kept after it. Sets $status to the last try's.
#
# Mesa's software renderer, which stands in for a GPU here, now and then crashes in
# WebKit's compositor thread (a segfault in swrast_dri.so, never in the page's code, more
# often on a busy machine); the application says so and reloads its page, or the driver
# reports the session gone, or (a benchmark says so) the application is gone. A try that
# hangs is stopped after <limit> seconds; its namespace ends with it, taking any
# application it left running along.
tries() {
  local dir=$1 log=$2 limit=$3 attempt why hangs=0
  local -a failed=()
  shift 3
  for attempt in 1 2 3 4 5; do
    status=0
    in_setting "$dir.$attempt" timeout --kill-after=10 "$limit" "$@" >"$log" 2>&1 || status=$?
    ((status != 0)) || break
    if ((status == 124 || status == 137)); then
      why="it hung and was stopped after $limit s"
      hangs=$((hangs + 1))
    elif grep -qE "session deleted because of page crash|the page's process ended \(it crashed\)|^bench: the application ended" "$log"; then
      why="the page's process or the application crashed"
    else
      break
    fi
    failed+=("$why")
    cp "$log" "$log.failed.$attempt"
    ((hangs < 2)) || break
  done
  for attempt in "${!failed[@]}"; do
    {
      echo "# an earlier try failed (${failed[attempt]}); it ran again. That try's output:"
      sed 's/^/#   /' "$log.failed.$((attempt + 1))"
    } >>"$log"
  done
}

if [[ -n $bench ]]; then
  # Short runs take a minute or two, full runs several.
  tries "$work/bench" "$work/bench.log" "${PELORA_BENCH_LIMIT:-1200}" node "$bench" "$@"
  cat "$work/bench.log"
  exit "$status"
fi

files=()
node_args=()
for arg in "${@:-tests/}"; do
  if [[ -d $here/$arg || -d $arg ]]; then
    dir=$arg
    [[ -d $here/$arg ]] && dir=$here/$arg
    while IFS= read -r file; do files+=("$file"); done < <(find "$dir" -name '*.test.mjs' | sort)
  elif [[ -f $here/$arg ]]; then
    files+=("$here/$arg")
  elif [[ -f $arg ]]; then
    files+=("$(cd "$(dirname "$arg")" && pwd)/$(basename "$arg")")
  else
    node_args+=("$arg")
  fi
done
if ((${#files[@]} == 0)); then
  echo "no test files in: ${*:-tests/}" >&2
  exit 1
fi

# The longest files start first, so that no long file is left to run alone at the end:
# durations come from the last run (kept in the build folder), unknown files count long.
timings=$PELORA_BUILD_DIR/e2e-durations.txt
duration_of() {
  local seconds
  seconds=$(awk -v f="$(basename "$1")" '$2 == f { print $1 }' "$timings" 2>/dev/null | tail -n 1)
  echo "${seconds:-9999}"
}
mapfile -t files < <(for file in "${files[@]}"; do echo "$(duration_of "$file") $file"; done | sort -rn -k1,1 |
  cut -d' ' -f2-)

# The longest file takes about 4 minutes on a busy machine.
file_limit=${PELORA_E2E_FILE_LIMIT:-900}
cores=$(nproc)
jobs_max=${PELORA_E2E_JOBS:-$((cores / 2))}
((jobs_max >= 1)) || jobs_max=1
echo "# ${#files[@]} test files, $jobs_max at a time"

# run_file <index> <file>: one file in its own setting; its TAP output, exit status and
# duration land in $work/<index>.*.
run_file() {
  local index=$1 file=$2 start status=0
  start=$(date +%s)
  tries "$work/$index" "$work/$index.log" "$file_limit" node --test --test-reporter=tap "${node_args[@]}" "$file"
  echo "$status" >"$work/$index.status"
  echo "$(($(date +%s) - start)) $(basename "$file")" >"$work/$index.time"
}

shown=()
show_finished() {
  local index
  for index in "${!files[@]}"; do
    [[ -f $work/$index.time && -z ${shown[index]:-} ]] || continue
    shown[index]=1
    echo "# ---- ${files[index]#"$here"/} ($(cut -d' ' -f1 "$work/$index.time") s, exit $(cat "$work/$index.status"))"
    grep -v '^dbus-daemon\|^SpiRegistry' "$work/$index.log" || true
  done
}

started=$(date +%s)
for index in "${!files[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs_max)); do
    wait -n || true
    show_finished
  done
  run_file "$index" "${files[index]}" &
done
while (($(jobs -rp | wc -l) > 0)); do
  wait -n || true
  show_finished
done
wait || true
show_finished

# The closing counts over all files. A file that ended badly without a failing test
# (a crash, a hang stopped by its timeout) counts as one failure.
tests=0 pass=0 fail=0 skipped=0 failed_files=()
for index in "${!files[@]}"; do
  count() { sed -nE "s/^# $1 ([0-9]+)$/\1/p" "$work/$index.log" | tail -n 1; }
  t=$(count tests) p=$(count pass) f=$(count fail) s=$(count skip)
  t=${t:-0} p=${p:-0} f=${f:-0} s=${s:-0}
  if [[ $(cat "$work/$index.status") != 0 ]] && ((f == 0)); then f=1 t=$((t + 1)); fi
  ((f == 0)) || failed_files+=("${files[index]#"$here"/}")
  tests=$((tests + t)) pass=$((pass + p)) fail=$((fail + f)) skipped=$((skipped + s))
done
# This run's durations first, then the earlier ones of files it did not run. The first run
# has no earlier ones: a missing file must not fail the pipe (pipefail) and keep none.
if [[ -d $PELORA_BUILD_DIR ]]; then
  { cat "$work"/*.time; [[ ! -f $timings ]] || cat "$timings"; } | awk '!seen[$2]++' >"$work/timings" &&
    mv "$work/timings" "$timings"
fi
for file in "${failed_files[@]}"; do echo "# failed: $file"; done
echo "# files ${#files[@]}"
echo "# duration_s $(($(date +%s) - started))"
echo "# tests $tests"
echo "# pass $pass"
echo "# fail $fail"
echo "# skip $skipped"
((fail == 0))
