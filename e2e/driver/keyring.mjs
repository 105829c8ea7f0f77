// The Secret Service of a test file's own D-Bus session (e2e/session.sh, started by
// scripts/with_keyring.sh): its login keyring locked and unlocked as a desktop does, and
// the unlock prompt it shows on the file's X server dismissed as a user would.
import { execFileSync } from 'node:child_process';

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

function secretService(objectPath, method, ...args) {
  return execFileSync(
    'gdbus',
    [
      'call',
      '--session',
      '--dest',
      'org.freedesktop.secrets',
      '--object-path',
      objectPath,
      '--method',
      method,
      ...args,
    ],
    { encoding: 'utf8' },
  );
}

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

// Dismisses the unlock prompt a read of the locked keyring brought up, when one is up:
// its process ends, which the keyring takes as the prompt dismissed, and the read that
// waited for it comes back without the secret. Whether there was one to dismiss.
export function dismissUnlockPrompt() {
  let pids;
  try {
    pids = execFileSync('pgrep', ['-x', 'gcr-prompter'], { encoding: 'utf8' }).trim().split('\n');
  } catch {
    return false; // none up
  }
  for (const pid of pids) process.kill(Number(pid), 'SIGTERM');
  return true;
}
