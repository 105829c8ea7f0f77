#!/bin/sh
# Runs a test program against a real Secret Service: a private D-Bus session with an
# unlocked GNOME Keyring in a throw-away home folder, so that no real keyring is touched.
# (As root, dbus-daemon prints a harmless "Failed to set fd limit" line.)
#   keyring_session_test.sh <program> [arguments...]
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/run"

here=$(cd "$(dirname "$0")" && pwd)
env -i PATH="$PATH" HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
  XDG_RUNTIME_DIR="$tmp/run" dbus-run-session -- sh "$here/../../scripts/with_keyring.sh" "$@"
