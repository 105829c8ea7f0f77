// The Secret Service of a test file's own D-Bus session (e2e/session.sh, started by
// scripts/with_keyring.sh): its login keyring locked and unlocked as a desktop does, and
// the unlock prompt it shows on the file's X server dismissed as a user would.
import { execFileSync, spawn } from 'node:child_process';

import { PYTHON3 } from './app.mjs';

const SERVICE = '/org/freedesktop/secrets';
const LOGIN_KEYRING = '/org/freedesktop/secrets/collection/login';
// The password scripts/with_keyring.sh created the keyring with.
const KEYRING_PASSWORD = 'pelora-e2e';

// Unlocking with the password, as the desktop does with the one typed at log-in: the
// Secret Service's own Unlock would ask in a prompt. The session that carries the
// password belongs to the connection that opened it, so both calls go over one
// connection (not two gdbus runs).
const UNLOCK = `
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def call(interface, method, args, reply):
    return bus.call_sync('org.freedesktop.secrets', '${SERVICE}', interface, method, args,
                         GLib.VariantType(reply), Gio.DBusCallFlags.NONE, 10000, None)
_, session = call('org.freedesktop.Secret.Service', 'OpenSession',
                  GLib.Variant('(sv)', ('plain', GLib.Variant('s', ''))), '(vo)').unpack()
call('org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface', 'UnlockWithMasterPassword',
     GLib.Variant('(o(oayays))', (sys.argv[1], (session, b'', sys.argv[2].encode(), 'text/plain'))), '()')
`;

// One method call on the file's session bus, its answer as gdbus prints it.
function busCall(dest, objectPath, method, ...args) {
  return execFileSync(
    'gdbus',
    ['call', '--session', '--dest', dest, '--object-path', objectPath, '--method', method, ...args],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] },
  );
}

const secretService = (objectPath, method, ...args) =>
  busCall('org.freedesktop.secrets', objectPath, method, ...args);

// Locks the login keyring, as it is at start where the desktop did not unlock it at
// log-in; locking asks nothing.
export function lockKeyring() {
  secretService(SERVICE, 'org.freedesktop.Secret.Service.Lock', `['${LOGIN_KEYRING}']`);
  if (!keyringLocked()) throw new Error('the keyring did not lock');
}

export function unlockKeyring() {
  execFileSync(PYTHON3, ['-c', UNLOCK, LOGIN_KEYRING, KEYRING_PASSWORD]);
  if (keyringLocked()) throw new Error('the keyring did not unlock');
}

export function keyringLocked() {
  const answer = secretService(
    LOGIN_KEYRING,
    'org.freedesktop.DBus.Properties.Get',
    'org.freedesktop.Secret.Collection',
    'Locked',
  );
  return answer.includes('true');
}

// The names under which GNOME Keyring's unlock prompt is shown on the session bus.
const PROMPTERS = ['org.gnome.keyring.SystemPrompter', 'org.gnome.keyring.PrivatePrompter'];

// The process of this file's own session that shows an unlock prompt, as its session bus
// knows it; null when none is up. Other sessions' prompts are none of this file's.
function prompterProcess() {
  for (const name of PROMPTERS) {
    try {
      const answer = busCall(
        'org.freedesktop.DBus',
        '/org/freedesktop/DBus',
        'org.freedesktop.DBus.GetConnectionUnixProcessID',
        name,
      );
      return Number(/uint32 (\d+)/.exec(answer)[1]);
    } catch {
      // nobody owns the name
    }
  }
  return null;
}

export const unlockPromptUp = () => prompterProcess() !== null;

// Dismisses the unlock prompt a read of the locked keyring brought up, when one is up:
// its process ends, which the keyring takes as the prompt dismissed, and the read that
// waited for it comes back without the secret. Whether there was one to dismiss.
export function dismissUnlockPrompt() {
  const pid = prompterProcess();
  if (pid === null) return false;
  try {
    process.kill(pid, 'SIGTERM');
  } catch {
    // it ended by itself meanwhile
  }
  return true;
}

// Counts the method calls made to the Secret Service on this file's session bus, by
// member ("Unlock" puts the unlock prompt up, "SearchItems" starts every read), from now
// until `stop`.
export async function watchSecretServiceCalls() {
  const monitor = spawn(
    'dbus-monitor',
    ['--session', '--profile', "type='method_call',destination='org.freedesktop.secrets'"],
    { stdio: ['ignore', 'pipe', 'ignore'] },
  );
  const calls = new Map();
  let watching = false;
  let rest = '';
  monitor.stdout.setEncoding('utf8');
  monitor.stdout.on('data', (chunk) => {
    const lines = (rest + chunk).split('\n');
    rest = lines.pop();
    for (const line of lines) {
      const fields = line.split('\t');
      // Its own name's signals come once the monitor is in place.
      if (fields[0] === 'sig') watching = true;
      if (fields[0] === 'mc') calls.set(fields[7], (calls.get(fields[7]) ?? 0) + 1);
    }
  });
  const start = Date.now();
  while (!watching) {
    if (monitor.exitCode !== null || Date.now() - start > 30000)
      throw new Error('the session bus is not watched');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return {
    made: (member) => calls.get(member) ?? 0,
    stop: () => monitor.kill(),
  };
}
