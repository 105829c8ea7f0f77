// The Secret Service of a test file's own D-Bus session (e2e/session.sh, started by
// scripts/with_keyring.sh): its keyring daemon started again locked as after a reboot, the
// login keyring unlocked as a desktop does, and the unlock prompt it shows on the file's X
// server dismissed as a user would.
import { execFileSync, spawn } from 'node:child_process';
import { closeSync, existsSync, openSync, readFileSync } from 'node:fs';
import { homedir, tmpdir } from 'node:os';
import path from 'node:path';

import { PYTHON3, waitFor } from './app.mjs';

const SECRET_SERVICE = 'org.freedesktop.secrets';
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

const secretService = (objectPath, method, ...args) => busCall(SECRET_SERVICE, objectPath, method, ...args);

// The process that owns `name` on this file's session bus; null when nobody does.
function owner(name) {
  try {
    const answer = busCall(
      'org.freedesktop.DBus',
      '/org/freedesktop/DBus',
      'org.freedesktop.DBus.GetConnectionUnixProcessID',
      name,
    );
    return Number(/uint32 (\d+)/.exec(answer)[1]);
  } catch {
    return null;
  }
}

// A process that ended but was not yet reaped by its parent counts as ended.
function running(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat[stat.lastIndexOf(')') + 2] !== 'Z';
  } catch {
    return false;
  }
}

// The command name of a process (what the kernel shows as its name); null once it ended.
function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return null;
  }
}

// Whether this is a test file's own setting (e2e/run.sh): a PID namespace whose first
// process is the file's D-Bus session (e2e/session.sh). Anywhere else the keyring daemon on
// the session bus is the desktop's, holding the user's own keyring.
function ownSession() {
  try {
    const first = readFileSync('/proc/1/cmdline', 'utf8').split('\0')[0];
    return path.basename(first) === 'dbus-run-session';
  } catch {
    return false;
  }
}

// Starts the file's keyring daemon again over its keyring file with nobody unlocking it,
// as after a reboot where the desktop did not unlock the keyring at log-in: GNOME Keyring
// loads the login keyring locked from its file and knows of its items only what the file
// keeps in the clear. Locking by call (the Secret Service's Lock) would leave the items'
// fields in the running daemon's memory, which no machine has after a start.
// The new daemon takes the old one's place (--replace, which ends it); it is started apart
// from this process, so the test file may end before it: the file's namespace ends it with
// everything else at the session's end.
export async function restartKeyringLocked() {
  if (!ownSession())
    throw new Error(
      "the keyring daemon is started again only in a test file's own session (e2e/run.sh): here it is the desktop's",
    );
  const dataHome = process.env.XDG_DATA_HOME || path.join(homedir(), '.local', 'share');
  const keyringFile = path.join(dataHome, 'keyrings', 'login.keyring');
  if (!existsSync(keyringFile))
    throw new Error(`no keyring file at ${keyringFile}: the keyring would start again empty`);
  const before = owner(SECRET_SERVICE);
  const logFile = path.join(tmpdir(), 'keyring-restart.log');
  const log = openSync(logFile, 'w');
  // No --unlock, and nothing on its standard input: nobody gives it the password.
  const daemon = spawn('gnome-keyring-daemon', ['--replace', '--foreground', '--components=secrets'], {
    detached: true,
    stdio: ['ignore', log, log],
  });
  closeSync(log);
  daemon.unref();
  let ended = null;
  daemon.on('error', (error) => (ended = error.message));
  daemon.on('exit', (code, signal) => (ended = `it ended (${signal ?? code})`));
  // Until the new daemon owns the name, a call to the Secret Service could start yet
  // another (the bus starts one on demand): nothing is asked of it before.
  await waitFor(
    () => {
      if (ended !== null)
        throw new Error(`the keyring daemon did not start again: ${ended}\n${readFileSync(logFile, 'utf8')}`);
      return owner(SECRET_SERVICE) === daemon.pid && (before === null || !running(before));
    },
    60000,
    'the keyring daemon started again to own the Secret Service, and the one before it to end',
  );
  if (!keyringLocked())
    throw new Error('the login keyring was not locked after the keyring daemon started again');
}

// Locks the login keyring, as a keyring manager (or the desktop's lock) does during a run;
// locking asks nothing.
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
export const PROMPTERS = ['org.gnome.keyring.SystemPrompter', 'org.gnome.keyring.PrivatePrompter'];
// The command name of the process that shows it where no desktop shell does (gcr's, which
// the bus starts on demand). A GNOME desktop's shell owns the names itself.
const PROMPTER_COMMAND = 'gcr-prompter';

// The process of this file's own session that shows an unlock prompt, as its session bus
// knows it; null when none is up. Other sessions' prompts are none of this file's.
function prompterProcess() {
  for (const name of PROMPTERS) {
    const pid = owner(name);
    if (pid !== null) return pid;
  }
  return null;
}

export const unlockPromptUp = () => prompterProcess() !== null;

// Dismisses the unlock prompt a read of the locked keyring brought up, when one is up:
// its process ends, which the keyring takes as the prompt dismissed, and the read that
// waited for it comes back without the secret. Whether there was one to dismiss.
// Only the prompter's own process is ended: where the names belong to anything else (a
// desktop shell, when the file is run on a desktop's session rather than through
// e2e/run.sh), ending it would end that, so this fails instead.
export function dismissUnlockPrompt() {
  const pid = prompterProcess();
  if (pid === null) return false;
  const command = commandName(pid);
  // null: it ended by itself meanwhile
  if (command !== null && command !== PROMPTER_COMMAND)
    throw new Error(
      `the unlock prompt is shown by ${command} (process ${pid}), not by ${PROMPTER_COMMAND}: it is left running (run the file through e2e/run.sh)`,
    );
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
