import { execFileSync } from 'node:child_process';
import { test } from 'node:test';

import { applicationLastLines, startApp, waitFor } from '../driver/app.mjs';
import { drawPolygon, waitForChart } from '../driver/chart.mjs';

const QUESTION = 'Sóng ở Phú Quốc ngày mai thế nào?';

// The page's process ends under the window as a crash of the software renderer ends it.
// The driver's session ends with that process, so what the reloaded page did is read
// from the application's output, where the page's console goes under WebDriver.
test('a page whose process ended is loaded again with the question being written and the drawn area', async () => {
  const app = await startApp();
  try {
    await app.openWorkspace({ bareChart: true });
    await waitForChart(app, 'Pelora offline');
    await app.openAssistant();
    await (await app.browser.$('[data-testid="assistant-input"]')).setValue(QUESTION);
    await drawPolygon(app, [
      [104.2, 9.6],
      [105.0, 9.6],
      [104.6, 10.3],
    ]);
    const pages = execFileSync('pgrep', ['-x', 'WebKitWebProces']).toString().trim().split('\n');
    for (const pid of pages) process.kill(Number(pid), 'SIGKILL');

    const said = (text) => applicationLastLines().some((line) => line.includes(text));
    await waitFor(
      () => said("the page's process ended (it crashed): reloading the page"),
      30000,
      'the reload',
    );
    await waitFor(
      () => said(`the composer's text was given back after a restart (${QUESTION.length} characters)`),
      120000,
      'the question given back',
    );
    await waitFor(
      () => said('the drawn area was given back after a restart (4 points)'),
      120000,
      'the drawn area',
    );
  } finally {
    await app.quit();
  }
});
