#!/usr/bin/env bash
# Builds the application's Debian package into build/package/ (or $PELORA_PACKAGE_DIR):
#   solvane-pelora_<version>_<arch>.deb
# holding the executable (/usr/bin/solvane-pelora), the update helper that pkexec runs
# as root (/usr/libexec/solvane-pelora/pelora-install-update) with its polkit action,
# the desktop entry, the icon in the hicolor sizes rendered from
# package/solvane-pelora.svg, and the package's dependencies as dpkg-shlibdeps finds
# them for the shared libraries both programs link. Builds first, unless PELORA_SKIP_BUILD=1 (the build is already current).
# Prints the package's path last.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELORA_BUILD_DIR:-$root/build}
out=${PELORA_PACKAGE_DIR:-$build/package}

if [[ ${PELORA_SKIP_BUILD:-} != 1 ]]; then
  bash "$root/scripts/build.sh" >&2
fi
exe=$build/app/solvane-pelora
helper=$build/platform/pelora-install-update
[[ -x $exe ]] || { echo "no application at $exe: run scripts/build.sh" >&2; exit 1; }
[[ -x $helper ]] || { echo "no update helper at $helper: run scripts/build.sh" >&2; exit 1; }

cache_value() { sed -nE "s/^$1:[A-Z]+=(.*)$/\\1/p" "$build/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
maker_domain=$(cache_value PELORA_MAKER_DOMAIN)
installed_exe=$(cache_value PELORA_INSTALLED_EXECUTABLE)
arch=$(dpkg --print-architecture)
# The updater installs only a package of this name (core/update/package_identity.h).
name=solvane-pelora
app_id=qx.solvane.pelora
if [[ $installed_exe != /usr/bin/$name ]]; then
  echo "PELORA_INSTALLED_EXECUTABLE is $installed_exe; the package installs /usr/bin/$name" >&2
  exit 1
fi
installed_helper=$(cache_value PELORA_UPDATE_HELPER)
helper_path=/usr/libexec/$name/pelora-install-update
if [[ $installed_helper != "$helper_path" ]]; then
  echo "PELORA_UPDATE_HELPER is $installed_helper; the package installs $helper_path" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
mkdir -p "$stage/DEBIAN" "$stage/usr/bin" "$stage/usr/share/applications" "$stage/usr/share/doc/$name"

strip --strip-unneeded -o "$stage/usr/bin/$name" "$exe"
mkdir -p "$stage/usr/libexec/$name"
strip --strip-unneeded -o "$stage$helper_path" "$helper"
chmod 0755 "$stage$helper_path"
install -D -m 0644 "$root/package/$app_id.install-update.policy" \
  "$stage/usr/share/polkit-1/actions/$app_id.install-update.policy"
install -m 0644 "$root/package/$app_id.desktop" "$stage/usr/share/applications/$app_id.desktop"

# The icon: the SVG itself for scalable themes, and the hicolor PNG sizes rendered from it.
icons=$stage/usr/share/icons/hicolor
install -D -m 0644 "$root/package/$name.svg" "$icons/scalable/apps/$app_id.svg"
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$icons/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" -f png -o "$icons/${size}x${size}/apps/$app_id.png" "$root/package/$name.svg"
done

cat >"$stage/usr/share/doc/$name/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Solvane Pelora
Source: https://$maker_domain/

Files: *
Copyright: Solvane
License: proprietary
 All rights reserved.
COPYRIGHT

# dpkg-shlibdeps reads a package list from debian/control in the folder it runs in.
mkdir -p "$work/shlibs/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" >"$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$stage/usr/bin/$name" "$stage$helper_path" 2>/dev/null |
  sed -nE 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }

installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<CONTROL
Package: $name
Version: $version
Architecture: $arch
Maintainer: Solvane <support@$maker_domain>
Installed-Size: $installed_size
Depends: $depends
Recommends: pkexec
Section: misc
Priority: optional
Homepage: https://$maker_domain/
Description: sea chart for fishers in Vietnamese and Thai waters
 Solvane Pelora shows a sea chart with ocean-data, weather and fish-habitat
 layers, live AIS traffic from the boat's own instruments (UDP, TCP, gpsd and
 serial links), a book of fishing spots and an AI assistant, in one window.
 .
 Updates are downloaded from the maker and verified against the maker's signing
 key; pkexec asks for the administrator's password, and a small helper copies
 the package where only root can write, verifies that copy again, checks its
 name and version and installs it with apt-get.
CONTROL

mkdir -p "$out"
deb=$out/${name}_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
