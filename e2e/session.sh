#!/bin/sh
# One test file's desktop, run by e2e/run.sh inside the file's own loopback-only network
# and PID namespace: brings loopback up, starts a private X server on a display it finds
# free itself, a private D-Bus session with an unlocked Secret Service, and runs the
# command. Everything started here ends when the namespace's first process does.
set -eu
ip link set lo up

# -displayfd: the server takes the first display number nobody holds and writes it once
# it accepts connections. Files running side by side never race for a number, as
# choosing one before the server starts (xvfb-run -a) would.
# Servers of other files start at the same moment and may take a number between this
# server's look and its lock (it then gives up): a few more tries settle that.
display=
for attempt in 1 2 3 4 5; do
  ready=$(mktemp -u "${TMPDIR:-/tmp}/pelora-display.XXXXXX")
  mkfifo "$ready"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  read -r display <"$ready" || true
  rm -f "$ready"
  [ -n "$display" ] && break
  sleep "$attempt"
done
if [ -z "$display" ]; then
  echo "the X server did not start" >&2
  exit 1
fi
export DISPLAY=":$display"

here=$(cd "$(dirname "$0")" && pwd)
exec dbus-run-session -- sh "$here/../scripts/with_keyring.sh" "$@"
