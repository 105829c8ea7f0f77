#!/bin/sh
# Runs a test program against a real Secret Service: a private D-Bus session with an
# unlocked GNOME Keyring in a throw-away home folder, so that no real keyring is touched.
# (As root, dbus-daemon prints a harmless "Failed to set fd limit" line.)
#   keyring_session_test.sh <program> [arguments...]
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/run"

env -i PATH="$PATH" HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
  XDG_RUNTIME_DIR="$tmp/run" dbus-run-session -- sh -c '
    # The keyring is created on first unlock with this password; --foreground keeps
    # the daemon our child, so it ends with this run.
    printf "pelora-test" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    keyring=$!
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
      tries=$((tries + 1))
      if [ "$tries" -gt 200 ]; then echo "the Secret Service did not start" >&2; kill "$keyring"; exit 1; fi
      sleep 0.05
    done
    status=0
    "$@" || status=$?
    kill "$keyring"
    wait "$keyring" || true
    exit "$status"' sh "$@"
