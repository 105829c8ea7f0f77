// The ocean layers of the chart as tests drive them: the stand-in host's own answers,
// and a stack and view put on the chart through the page's test hook.
import assert from 'node:assert/strict';

import { waitFor } from './app.mjs';

// A JSON answer of the stand-in host, which must be a success.
export async function hostJson(url, init) {
  const response = await fetch(url, init);
  assert.equal(response.status, 200, `${url}: ${await response.clone().text()}`);
  return response.json();
}

// Puts `stack` on the chart at `view` ({time, depth}), as the panel's choices would. The
// page's hook stands once the ocean engine is up, which can be a moment after the chart.
export async function setOceanStack(app, stack, view) {
  await waitFor(() => app.browser.execute(() => !!window.__PELORA_OCEAN__), 30000, 'the ocean engine');
  return app.browser.execute(
    (layers, v) => {
      window.__PELORA_OCEAN__.setView(v);
      window.__PELORA_OCEAN__.setStack(layers);
    },
    stack,
    view,
  );
}
