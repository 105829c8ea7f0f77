// A small driver of named actions over the running application, for end-to-end tests.
// It starts WebKitWebDriver, which starts the application with --automation and drives
// its one web view. Every later end-to-end test builds on these actions.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { remote } from 'webdriverio';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = process.env.PELORA_BUILD_DIR ?? path.join(root, 'build');

// A development build (PELORA_DEV_SERVER) shows the page from http://127.0.0.1:1420/.
export const APP_ENTRY = process.env.PELORA_PAGE_URL ?? 'pelora://localhost/';
export const appBinary = process.env.PELORA_APP ?? path.join(buildDir, 'app', 'solvane-pelora');
export const artifactsDir = process.env.PELORA_E2E_ARTIFACTS ?? path.join(root, 'e2e', 'artifacts');
// The system's Python, for the stand-in and the tests' scripts: a version manager's shim
// ahead of it on the PATH costs two seconds and more a start, and the tests start it
// dozens of times.
export const PYTHON3 = existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';

// A setting of the build the application comes from (its CMake cache), or '' when unset.
export function buildSetting(name) {
  const cache = readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
  const line = cache.split('\n').find((l) => l.startsWith(`${name}:`));
  return line ? line.slice(line.indexOf('=') + 1) : '';
}

// Polls `predicate` until it is truthy; fails with `what` once `deadlineMs` has passed.
export async function waitFor(predicate, deadlineMs, what) {
  const end = Date.now() + deadlineMs;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Checks that `predicate` holds the whole of `ms` and fails as soon as it does not. For
// what must not happen (a refused navigation leaves no trace to wait for), polled, not
// slept through.
export async function holdsFor(predicate, ms, what) {
  const end = Date.now() + ms;
  do {
    if (!(await predicate())) throw new Error(`no longer true: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  } while (Date.now() < end);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The processes `pid` started that are still running (the driver's application).
export function childProcesses(pid) {
  try {
    return readdirSync(`/proc/${pid}/task`).flatMap((task) =>
      readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(' ').filter(Boolean).map(Number),
    );
  } catch {
    return [];
  }
}

// The stand-in backend on loopback; it ends when its standard input closes. `stop()`
// resolves once the process has ended (its port refuses connections from then on).
export async function startStandin() {
  const child = spawn(
    PYTHON3,
    [path.join(root, 'tools/standin/server.py'), '--port', '0', '--exit-on-stdin-eof'],
    {
      stdio: ['pipe', 'pipe', 'inherit'],
    },
  );
  const ended = new Promise((resolve) => child.once('exit', resolve));
  const line = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.split('\n')[0]);
    });
    ended.then(() => reject(new Error('the stand-in ended before it listened')));
  });
  const url = `http://127.0.0.1:${JSON.parse(line).http}`;
  // A JSON request to the stand-in (its control endpoints, or the backend as a client
  // other than the application sees it); gives the answer's body.
  const call = (method, route, body) =>
    fetch(`${url}${route}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    }).then((answer) => answer.json());
  return {
    url,
    call,
    stop: () => {
      child.stdin.end();
      return ended;
    },
  };
}

// The last lines the driver and the application it started wrote, both streams in the
// order they came: a failed benchmark shows them first, ahead of its whole output.
const KEPT_LINES = 40;
const keptLines = [];
let partialLine = '';

function keepOutput(chunk) {
  const lines = (partialLine + chunk.toString('utf8')).split('\n');
  partialLine = lines.pop();
  keptLines.push(...lines);
  keptLines.splice(0, Math.max(0, keptLines.length - KEPT_LINES));
}

export function applicationLastLines() {
  return partialLine ? [...keptLines, partialLine].slice(-KEPT_LINES) : [...keptLines];
}

// The lines of a stream that `takeLine` does not take, as text to pass on; a line cut
// across chunks waits for its end.
function untakenLines(takeLine) {
  let partial = '';
  return (chunk) => {
    const lines = (partial + chunk.toString('utf8')).split('\n');
    partial = lines.pop();
    return lines
      .filter((line) => !takeLine(line))
      .map((line) => `${line}\n`)
      .join('');
  };
}

async function startDriver(env, takeLine) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env,
  });
  // Passed on as they come, as when the streams were inherited; like inherited streams
  // they keep no run alive (a web process left behind may hold them open).
  driver.stdout.on('data', (chunk) => {
    process.stdout.write(chunk);
    keepOutput(chunk);
  });
  const errors = takeLine ? untakenLines(takeLine) : (chunk) => chunk;
  driver.stderr.on('data', (chunk) => {
    const text = errors(chunk);
    if (text.length === 0) return;
    process.stderr.write(text);
    keepOutput(text);
  });
  driver.stdout.unref();
  driver.stderr.unref();
  await waitFor(
    async () => {
      try {
        return (await fetch(`http://127.0.0.1:${port}/status`)).ok;
      } catch {
        return false;
      }
    },
    15000,
    'WebKitWebDriver to listen',
  );
  return { driver, port };
}

export class App {
  constructor(browser, driver, standin) {
    this.browser = browser;
    this.driver = driver;
    this.standin = standin;
  }

  // The page after a sign-in with the stand-in's ordinary demo account: the workspace.
  // A first start puts the default ocean preset on the chart; `bareChart` starts from an
  // empty ocean stack instead, as a fisher who cleared it would, for tests of the chart
  // itself.
  async openWorkspace({ bareChart = false } = {}) {
    await this.openPage();
    if (bareChart) {
      await this.writeStorage(
        'sv.ocean.v1',
        JSON.stringify({ version: 1, state: { stack: [], seeded: true } }),
      );
    }
    const answer = await this.invoke('pelora_login', {
      login: 'captain',
      password: 'sea-breeze-42',
      language: 'en',
    });
    if (!answer.resolved?.signedIn) throw new Error(`sign-in failed: ${JSON.stringify(answer)}`);
    await this.openPage();
    await waitFor(
      () => this.browser.execute(() => !!document.querySelector('.sv-tabs')),
      15000,
      'the workspace',
    );
  }

  // Whether an element at `xpath` is in the page now. Asked inside the page in one step:
  // a driver's element lookup can meet the element as it leaves (a list redrawn after a
  // change) and fail on a stale handle instead of answering.
  hasXPath(xpath) {
    return this.browser.execute(
      (at) =>
        document.evaluate(at, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue !==
        null,
      xpath,
    );
  }

  // The sign-in screen shown (`sign-in`, `register`, `change-password`), or null.
  gateScreen() {
    return this.browser.execute(
      () => document.querySelector('[data-gate-screen]')?.getAttribute('data-gate-screen') ?? null,
    );
  }

  // A new session attaches to the web view before any page has loaded: go to the
  // application's own page first.
  async openPage() {
    await this.browser.url(APP_ENTRY);
    await waitFor(
      () => this.browser.execute(() => document.readyState === 'complete' && !!window.__PELORA_INTERNALS__),
      15000,
      'the page and its bridge',
    );
  }

  // Runs a command from the page, as the page's own code would; gives {resolved} or
  // {rejected}. (A result with an `error` member would read as a WebDriver failure.)
  invoke(command, args = {}) {
    return this.browser.executeAsync(
      (cmd, a, done) =>
        window.__PELORA_INTERNALS__.invoke(cmd, a).then(
          (value) => done({ resolved: value }),
          (error) => done({ rejected: error }),
        ),
      command,
      args,
    );
  }

  // Posts a raw message to the native handler, bypassing the bridge script (as a
  // script without the key would); gives {resolved} or {rejected} from the envelope,
  // which comes as the reply's error message (platform/webview/bridge_shim.js).
  postRaw(message) {
    return this.browser.executeAsync(
      (m, done) =>
        window.webkit.messageHandlers.pelora.postMessage(m).then(
          (value) => done({ rejected: `no envelope: ${String(value)}` }),
          (error) => {
            const envelope = JSON.parse(error.message);
            done(envelope.ok ? { resolved: envelope.value } : { rejected: envelope.error });
          },
        ),
      message,
    );
  }

  // Resolves once the page's fonts have loaded, so that a screenshot shows its real text
  // (what a click or key changed is in the document by the time the driver answers).
  async fontsLoaded() {
    await waitFor(
      () => this.browser.execute(() => document.fonts.status === 'loaded'),
      15000,
      'the page fonts',
    );
  }

  // The release the status bar shows, once it is there.
  async shownRelease() {
    const version = await this.browser.$('[data-testid="release-version"]');
    await version.waitForExist({ timeout: 15000 });
    return {
      text: await this.browser.$('[data-testid="release"]').getText(),
      version: await version.getText(),
    };
  }

  // The navigation tabs as the app bar shows them: their texts and the active one.
  async tabs() {
    await this.browser.$('.sv-tabs [data-tab]').waitForExist({ timeout: 15000 });
    return this.browser.execute(() => {
      const buttons = [...document.querySelectorAll('.sv-tabs [data-tab]')];
      return {
        names: buttons.map((b) => b.textContent.trim()),
        active: buttons.find((b) => b.getAttribute('aria-current') === 'page')?.dataset.tab ?? null,
      };
    });
  }

  async clickTab(tab) {
    await this.browser.$(`.sv-tabs [data-tab="${tab}"]`).click();
  }

  // Picks a language in the app bar's switcher, as a user does.
  async chooseLanguage(tag) {
    const choice = await this.browser.$(`[data-lang-choice="${tag}"]`);
    await this.browser.$('.sv-lang').click();
    const opened = await choice.waitForDisplayed({ timeout: 5000 }).catch(() => false);
    if (!opened) {
      // Said aloud rather than hidden: on a loaded machine the menu has been seen not to
      // open on the first click; whatever covered it goes with Escape.
      console.log('# the language menu did not open on the first click; pressing Escape and clicking again');
      await this.browser.keys('Escape');
      await this.browser.$('.sv-lang').click();
      await choice.waitForDisplayed({ timeout: 5000 });
    }
    await choice.click();
    await waitFor(async () => (await this.shownLanguage()) === tag, 5000, `the language ${tag}`);
  }

  // The tag the language switcher shows.
  shownLanguage() {
    return this.browser.execute(() => document.querySelector('.sv-lang')?.dataset.lang ?? null);
  }

  // Puts a link into the map area (as the map's attribution does) and clicks it.
  async clickMapLink(href, { target } = {}) {
    await this.browser.execute(
      (url, where) => {
        const link = document.createElement('a');
        link.id = 'e2e-link';
        link.href = url;
        link.textContent = 'source';
        if (where) link.target = where;
        link.style.cssText = 'position:fixed;left:400px;top:200px;z-index:99999;padding:8px;background:#fff';
        document.getElementById('e2e-link')?.remove();
        document.querySelector('.sv-map-area').appendChild(link);
      },
      href,
      target ?? '',
    );
    await this.browser.$('#e2e-link').click();
  }

  // The page's local storage, as the page itself reads and writes it.
  readStorage(key) {
    return this.browser.execute((k) => window.localStorage.getItem(k), key);
  }
  writeStorage(key, value) {
    return this.browser.execute((k, v) => window.localStorage.setItem(k, v), key, value);
  }

  // Asks the application to quit from the page, then waits until it has gone. (The
  // answer itself cannot be watched: it and the process's end race the driver.)
  async quitFromPage() {
    // Sent a moment later, so that this script's own result still reaches the driver.
    await this.browser.execute(() => {
      setTimeout(() => window.__PELORA_INTERNALS__.invoke('app_quit', {}), 200);
    });
    this.quitByPage = true;
    await waitFor(
      () =>
        this.browser
          .execute(() => true)
          .then(
            () => false,
            () => true,
          ),
      10000,
      'the application to end',
    );
  }

  // Scripts the stand-in AI gateway: each later request to it takes the next round.
  async scriptAiRounds(rounds) {
    const answer = await fetch(`${this.standin.url}/__standin/ai/rounds`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ rounds }),
    });
    if (!answer.ok) throw new Error(`the stand-in refused the rounds: ${await answer.text()}`);
  }

  // The requests the stand-in received on `path`, oldest first.
  standinRequests(path) {
    return this.standin.call('GET', `/__standin/requests?path=${encodeURIComponent(path)}`);
  }

  // Shows the assistant in the right zone, as its tab does.
  async openAssistant() {
    await this.browser.$('[data-right-tab="ai"]').click();
    await this.browser.$('[data-testid="assistant-panel"]').waitForExist({ timeout: 5000 });
  }

  // Types a question into the assistant's composer and sends it with Enter.
  async askAssistant(question) {
    const input = await this.browser.$('[data-testid="assistant-input"]');
    await input.click();
    await input.setValue(question);
    await this.browser.keys('Enter');
  }

  // Waits until the last answer of the transcript is stored (no longer being written).
  async answerStored() {
    await waitFor(
      () =>
        this.browser.execute(() => {
          const answer = [...document.querySelectorAll('[data-testid="assistant-panel"] li[data-role]')].at(
            -1,
          );
          return answer?.dataset.role !== 'user' && answer?.dataset.pending === 'false';
        }),
      30000,
      'the answer to be stored',
    );
  }

  async screenshot(name) {
    mkdirSync(artifactsDir, { recursive: true });
    await this.browser.saveScreenshot(path.join(artifactsDir, `${name}.png`));
  }

  // Deletes the conversations a test file made (the stores outlive the application for
  // the next file of the run), then quits.
  async quitDeletingChats(conversations) {
    try {
      for (const id of conversations) {
        const answer = await this.invoke('chat_delete', { id });
        if (answer.resolved !== true) throw new Error(`chat_delete ${id}: ${JSON.stringify(answer)}`);
      }
    } finally {
      await this.quit();
    }
  }

  // The processes the driver started: the application.
  launched() {
    return childProcesses(this.driver.pid);
  }

  async quit() {
    const launched = this.launched();
    try {
      // After app_quit the application is gone; the driver only has to be stopped.
      if (!this.quitByPage) await this.browser.deleteSession();
    } finally {
      this.driver.kill();
      // A page that crashed or hung ends the session without closing the application:
      // left running, it would hold the test runner's output open and the file would
      // never end.
      for (const pid of launched) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          // Already gone, as after a clean quit.
        }
      }
      this.standin?.stop();
    }
  }
}

// Starts the application on a stand-in backend of its own (which also plays the map-data
// host), or on `backendUrl`. `env` adds to (or replaces) the application's environment:
// a data folder of its own, or test overrides such as PELORA_BASEMAP_STYLE_URL.
// `takeLine` sees each line the driver and the application write to their error stream
// and takes those it answers true for, which are then not passed on (a benchmark reading
// a log the web engine writes there).
export async function startApp({ backendUrl, env: extra = {}, takeLine } = {}) {
  const standin = backendUrl ? null : await startStandin();
  // The automatic trip download would send requests of its own to the stand-in a few
  // minutes into a test; a test of it passes PELORA_OFFLINE_AUTO=on.
  const env = {
    ...process.env,
    PELORA_BACKEND_URL: backendUrl ?? standin.url,
    PELORA_OFFLINE_AUTO: 'off',
    ...extra,
  };
  if (standin) env.PELORA_MAPDATA_URL ??= standin.url;
  // The weather service's point data: the stand-in answers only once a test gives it keys.
  if (standin) env.PELORA_WEATHER_API_URL ??= `${standin.url}/weather-data`;
  let started;
  try {
    started = await startDriver(env, takeLine);
  } catch (error) {
    standin?.stop();
    throw error;
  }
  const { driver, port } = started;
  try {
    const browser = await remote({
      hostname: '127.0.0.1',
      port,
      path: '/',
      logLevel: 'silent',
      connectionRetryCount: 0,
      connectionRetryTimeout: Number(process.env.PELORA_E2E_REQUEST_TIMEOUT_MS ?? 60000),
      capabilities: {
        'webkitgtk:browserOptions': { binary: appBinary, args: ['--automation'] },
      },
    });
    return new App(browser, driver, standin);
  } catch (error) {
    driver.kill();
    standin?.stop();
    throw error;
  }
}

// Runs `run` with a started application on its page, and quits it afterwards.
export async function withApp(run) {
  const app = await startApp();
  try {
    await app.openPage();
    await run(app);
  } finally {
    await app.quit();
  }
}
