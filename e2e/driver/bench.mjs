// The frame of a benchmark that drives the window: starts the application, runs the
// body, quits. A failure is reported on the first lines of its block, each beginning
// with "bench: ": the error's message (not a dump of the request it came from), whether
// the application was still running, and the application's last lines; the bench suite
// shows that block ahead of the whole output, and e2e/run.sh reads it to tell an
// application that ended under the benchmark from a benchmark that failed.
import { applicationLastLines, startApp } from './app.mjs';

// A message of one line at most a few hundred characters long: WebDriver errors carry
// their whole request in their text.
function messageOf(error) {
  const parts = [];
  for (let at = error, depth = 0; at && depth < 4; at = at.cause, depth += 1) {
    const text = at instanceof Error ? `${at.name}: ${at.message}` : String(at);
    parts.push(text.split('\n')[0].slice(0, 300));
  }
  return parts.join(' <- ') || 'unknown error';
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

export const APPLICATION_ENDED = 'the application ended during the benchmark';

export async function runBench(body, options) {
  let app = null;
  let launched = [];
  try {
    app = await startApp(options);
    launched = app.launched();
    await body(app);
  } catch (error) {
    const lines = [`bench: failed: ${messageOf(error)}`];
    if (app && (app.driver.exitCode !== null || launched.some((pid) => !alive(pid)))) {
      lines.push(`bench: ${APPLICATION_ENDED}`);
    }
    lines.push("bench: the application's last lines:");
    for (const line of applicationLastLines()) lines.push(`bench: | ${line}`);
    console.error(lines.join('\n'));
    process.exitCode = 1;
  } finally {
    await app?.quit().catch(() => undefined);
  }
}
