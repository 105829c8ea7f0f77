#!/bin/sh
# Inside a D-Bus session: starts an unlocked GNOME Keyring as the Secret Service (the
# keyring is created on first unlock with this password), runs the command, and stops
# the keyring again. Used by the keyring tests and the end-to-end run.
printf 'pelora-e2e' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ]; then
    echo "the Secret Service did not start" >&2
    kill "$keyring"
    exit 1
  fi
  sleep 0.05
done
status=0
"$@" || status=$?
kill "$keyring" 2>/dev/null  # gone already where a test started the daemon again
wait "$keyring" 2>/dev/null
exit "$status"
