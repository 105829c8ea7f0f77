#!/usr/bin/env bash
# Installs everything the project needs on a fresh Debian 12 machine (run as root).
# Idempotent: a second run only checks (packages already installed from the same
# lockfile are kept). Nothing else may be installed by hand.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang clang-format lld libclang-rt-14-dev libfuzzer-14-dev
  # native libraries
  libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libsodium-dev libbrotli-dev brotli
  libserialport-dev libsecret-1-dev libgtk-3-dev libwebkit2gtk-4.1-dev libasio-dev
  libhowardhinnant-date-dev libgtest-dev libgmock-dev
  libglib2.0-dev  # g_spawn for the address opener, the main loop's idle queue
  # runtime peers and test harness
  xvfb xauth webkit2gtk-driver libgl1-mesa-dri dbus dbus-x11 gnome-keyring libsecret-tools
  gpsd gpsd-clients socat iproute2 util-linux python3 openssl ca-certificates
  python3-gi  # the end-to-end driver unlocks the test keyring over D-Bus (e2e/driver/keyring.mjs)
  fonts-dejavu-core locales
  # the Debian package and signed updates: icons drawn from SVG, dependencies from the
  # linked libraries, the desktop entry checked, test packages signed with minisign
  dpkg-dev librsvg2-bin desktop-file-utils minisign
  # map geodata kit (tools/geodata): glyph font, SDF maths, name catalogues, picture rendering,
  # the lakes (GSHHG shorelines dumped by GMT)
  fonts-noto-core python3-freetype python3-numpy python3-scipy python3-pil libgeonames-common
  webp gmt gmt-gshhg-full
  # the page's scripts: Thai, Chinese, and the flag symbols of the language switcher
  fonts-noto-cjk fonts-noto-color-emoji
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A decimal-comma locale: tests prove that no number read or written depends on it.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# Node.js 20 with npm: the machine's own when present, else Debian's.
if ! command -v npm >/dev/null 2>&1; then
  apt-get install -y -q --no-install-recommends nodejs npm
fi

# gpsd's packaged service must not grab devices or ports behind the tests' back.
if command -v systemctl >/dev/null 2>&1; then
  systemctl disable --now gpsd.socket gpsd.service >/dev/null 2>&1 || true
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
for dir in frontend e2e tools/geodata; do
  if [[ -f "$root/$dir/package-lock.json" ]]; then
    # npm ci empties node_modules before it installs, so a folder already installed from
    # this very lockfile is left as it is; a stamp inside node_modules goes with the folder.
    stamp="$root/$dir/node_modules/.pelora-lock.sha256"
    lock_sum=$(sha256sum "$root/$dir/package-lock.json" | cut -d' ' -f1)
    [[ -f $stamp && $(cat "$stamp") == "$lock_sum" ]] && continue
    (cd "$root/$dir" && npm ci --no-audit --no-fund --loglevel=error)
    echo "$lock_sum" >"$stamp"
  fi
done
