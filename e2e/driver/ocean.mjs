// The ocean layers of the chart as tests drive them: the stand-in host's own answers,
// and a stack and view put on the chart through the page's test hook.
import assert from 'node:assert/strict';

import { waitFor } from './app.mjs';

// Open sea east of Vietnam, clear of labels and coasts: a chart centre and points whose
// pixels show the ocean layers alone.
export const OPEN_SEA_CENTRE = [110, 10];
export const OPEN_SEA_POINTS = [
  [109.5, 9],
  [110.5, 9.5],
  [111, 10.5],
  [110, 11],
];

// A JSON answer of the stand-in host, which must be a success.
// The computer's local day of a time as the host writes days ("2026-12-15").
export function localDay(date = new Date()) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export async function hostJson(url, init) {
  const response = await fetch(url, init);
  assert.equal(response.status, 200, `${url}: ${await response.clone().text()}`);
  return response.json();
}

// Waits until the page's ocean hook (window.__PELORA_OCEAN__) stands. The page sets it
// once the ocean engine is up, and the engine waits for the map-data host's catalog as
// well as for the chart: on a slow link, or a busy machine, that is well after the chart
// has drawn. Every read of the hook comes after this.
export function waitForOceanHook(app) {
  return waitFor(
    () => app.browser.execute(() => !!window.__PELORA_OCEAN__),
    30000,
    "the ocean engine's hook (window.__PELORA_OCEAN__)",
  );
}

// Puts `stack` on the chart at `view` ({time, depth}), as the panel's choices would.
export async function setOceanStack(app, stack, view) {
  await waitForOceanHook(app);
  return app.browser.execute(
    (layers, v) => {
      window.__PELORA_OCEAN__.setView(v);
      window.__PELORA_OCEAN__.setStack(layers);
    },
    stack,
    view,
  );
}
