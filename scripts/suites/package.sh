#!/usr/bin/env bash
# The Debian package: builds it with scripts/package.sh from the current build, checks
# its fields and contents, unpacks it into a throw-away root (dpkg -x) and starts the
# unpacked executable under the end-to-end harness (Xvfb, loopback-only network
# namespace). Prints "N passed, N failed" last.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export PELORA_BUILD_DIR=${PELORA_BUILD_DIR:-$root/build}
passed=0
failed=0
check() {  # check <what> <command...>
  local what=$1
  shift
  if "$@"; then
    echo "ok - $what"
    passed=$((passed + 1))
  else
    echo "not ok - $what"
    failed=$((failed + 1))
  fi
}

work=$(mktemp -d /tmp/pelora-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
deb=$(PELORA_SKIP_BUILD=${PELORA_SKIP_BUILD:-1} PELORA_PACKAGE_DIR=$work bash "$root/scripts/package.sh" | tail -n 1)
if [[ ! -f $deb ]]; then
  echo "not ok - scripts/package.sh built no package"
  echo "0 passed, 1 failed"
  exit 1
fi

field() { dpkg-deb --field "$deb" "$1"; }
version=$(sed -nE 's/^CMAKE_PROJECT_VERSION:[A-Z]+=(.*)$/\1/p' "$PELORA_BUILD_DIR/CMakeCache.txt")
check "package name, version and architecture" test "$(field Package) $(field Version) $(field Architecture)" = \
  "solvane-pelora $version $(dpkg --print-architecture)"
depends=$(field Depends)
check "dependencies come from the linked libraries" \
  sh -c 'for lib in libc6 libgtk-3-0 libwebkit2gtk-4.1-0 libsqlite3-0 libcurl4 libsodium23 libsecret-1-0; do
           echo "$0" | grep -q "\b$lib\b" || { echo "missing $lib in: $0"; exit 1; }; done' "$depends"

unpacked=$work/root
dpkg -x "$deb" "$unpacked"
check "the executable" test -x "$unpacked/usr/bin/solvane-pelora"
check "the update helper and its polkit action" sh -c '
  test -x "$0/usr/libexec/solvane-pelora/pelora-install-update" &&
  grep -q ">/usr/libexec/solvane-pelora/pelora-install-update<" \
    "$0/usr/share/polkit-1/actions/qx.solvane.pelora.install-update.policy" &&
  "$0/usr/libexec/solvane-pelora/pelora-install-update" 2>&1 | grep -q "^usage: "' "$unpacked"
# code_apart <program...>: no executable load segment shares a file page with another load
# segment. A shared page is mapped twice, once as code, and the ELF headers and read-only
# data on it could be run as code. Pages as the link aligns them (its largest page size).
code_apart() {
  local program type offset virt phys size memsz rest c o c_off c_size page o_off o_size apart=0
  for program; do
    local -a code=() other=()
    while read -r type offset virt phys size memsz rest; do
      [[ $type == LOAD ]] && ((size > 0)) || continue
      # The flags ("R E", "RW", ...) and the alignment last.
      if [[ ${rest% *} == *E* ]]; then code+=("$offset $size ${rest##* }"); else other+=("$offset $size"); fi
    done < <(readelf -lW "$program")
    ((${#code[@]} > 0)) || { echo "$program: no executable load segment"; apart=1; }
    for c in "${code[@]}"; do
      read -r c_off c_size page <<<"$c"
      for o in "${other[@]}"; do
        read -r o_off o_size <<<"$o"
        if ((c_off / page <= (o_off + o_size - 1) / page && o_off / page <= (c_off + c_size - 1) / page)); then
          printf '%s: code at %#x (%#x bytes) shares a %#x-byte page with data at %#x (%#x bytes)\n' \
            "$program" "$c_off" "$c_size" "$page" "$o_off" "$o_size"
          apart=1
        fi
      done
    done
  done
  return "$apart"
}
check "the executable's and the update helper's code on pages of their own" \
  code_apart "$unpacked/usr/bin/solvane-pelora" "$unpacked/usr/libexec/solvane-pelora/pelora-install-update"
check "the desktop entry is valid" desktop-file-validate "$unpacked/usr/share/applications/qx.solvane.pelora.desktop"
icon_sizes() {
  local size file
  for size in 16 22 24 32 48 64 128 256 512; do
    file=$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/qx.solvane.pelora.png
    # The PNG header's width and height (big-endian, bytes 16-23).
    [[ $(od -An -tu1 -j16 -N8 "$file" | tr -s ' ' | sed 's/^ //') == "0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ]] ||
      { echo "$file is not ${size}x${size}"; return 1; }
    # Not a blank picture: the decompressed pixel rows hold many distinct byte values.
    [[ $(/usr/bin/python3 -c 'import sys, zlib
data = open(sys.argv[1], "rb").read()
i, idat = 8, b""
while i < len(data):
    n = int.from_bytes(data[i:i + 4], "big")
    if data[i + 4:i + 8] == b"IDAT":
        idat += data[i + 8:i + 8 + n]
    i += 12 + n
print(len(set(zlib.decompress(idat))))' "$file") -gt 32 ]] ||
      { echo "$file looks blank"; return 1; }
  done
  test -f "$unpacked/usr/share/icons/hicolor/scalable/apps/qx.solvane.pelora.svg"
}
check "the icon in every hicolor size" icon_sizes

# The unpacked executable runs in the usual loopback-only namespace under Xvfb.
log=$work/e2e.log
PELORA_APP=$unpacked/usr/bin/solvane-pelora PELORA_PACKAGE_VERSION=$version \
  timeout 300 bash "$root/e2e/run.sh" package/ >"$log" 2>&1
rc=$?
grep -E '^(not )?ok|^# (pass|fail)|Error' "$log" | grep -v '^dbus-daemon' || true
check "the unpacked executable starts and answers" test "$rc" -eq 0

echo "$passed passed, $failed failed"
((failed == 0))
