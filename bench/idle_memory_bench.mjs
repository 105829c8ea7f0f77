// The memory of an idle window: the chart left open with the default ocean preset of a
// first start and nothing touched, as a fisher leaves it for hours at sea. Every minute:
// the resident memory of the application and of its web process (RSS and PSS), the
// page's JavaScript heap as the collector left it (JavaScriptCore's collection log,
// read from the web process's error stream), the frames drawn, and what the page holds
// (the map's tiles, layers, sources and listeners, the page's elements and timing
// entries, and the WebGL objects the chart made and did not delete since the start).
// The web process's memory is a saw: garbage piles up in the old part of the heap until
// a full collection, so its trend is read from its lowest points and from the heap
// after each full collection, not from its last sample.
// PELORA_IDLE_PARTICLES=off hides the particle layer of the preset: nothing on the
// chart moves, so nothing is drawn while idle. PELORA_IDLE_MINUTES sets the length
// (60; PELORA_BENCH_SHORT=1: one minute, sampled every 15 s). Prints `name value unit`
// lines. Run with bench/idle_memory_bench.sh, which runs both kinds side by side.
import { waitFor } from '../e2e/driver/app.mjs';
import { waitForChart } from '../e2e/driver/chart.mjs';
import { runBench } from '../e2e/driver/bench.mjs';
import { applicationProcesses, CollectionLog, residentMemory } from '../e2e/driver/memory.mjs';
import { setOceanStack } from '../e2e/driver/ocean.mjs';

const SHORT = process.env.PELORA_BENCH_SHORT === '1';
const PARTICLES = process.env.PELORA_IDLE_PARTICLES !== 'off';
const MINUTES = SHORT ? 1 : Number(process.env.PELORA_IDLE_MINUTES ?? 60);
const EVERY_MS = SHORT ? 15000 : 60000;
const NAME = PARTICLES ? 'idle_particles' : 'idle_still';
const STACK_KEY = 'sv.ocean.v1';

// From now on the chart's WebGL objects are counted as they are made and deleted, and
// its frames as they are drawn.
function startCounting(app) {
  return app.browser.execute(() => {
    const map = window.__PELORA_CHART__;
    const gl = map.painter.context.gl;
    const live = { count: 0 };
    for (const kind of [
      'Buffer',
      'Texture',
      'Framebuffer',
      'Renderbuffer',
      'Program',
      'Shader',
      'VertexArray',
    ]) {
      const make = gl[`create${kind}`];
      const drop = gl[`delete${kind}`];
      if (typeof make !== 'function') continue;
      gl[`create${kind}`] = function counted(...args) {
        const made = make.apply(this, args);
        if (made) live.count += 1;
        return made;
      };
      gl[`delete${kind}`] = function counted(object) {
        if (object) live.count -= 1;
        return drop.call(this, object);
      };
    }
    window.__PELORA_IDLE__ = { gl: live, frames: 0 };
    map.on('render', () => {
      window.__PELORA_IDLE__.frames += 1;
    });
  });
}

// What the page holds now, and the frames drawn since the last look.
function pageHolds(app) {
  return app.browser.execute(() => {
    const map = window.__PELORA_CHART__;
    const style = map.style;
    let tiles = 0;
    for (const manager of Object.values(style.tileManagers ?? {})) {
      tiles += Object.keys(manager._inViewTiles?._tiles ?? {}).length;
      tiles += manager._outOfViewCache?.order?.length ?? 0;
    }
    let listeners = 0;
    for (const list of Object.values(map._listeners ?? {})) listeners += list.length;
    const idle = window.__PELORA_IDLE__;
    const frames = idle.frames;
    idle.frames = 0;
    return {
      tiles,
      layers: map.getLayersOrder().length,
      sources: Object.keys(style.tileManagers ?? {}).length,
      listeners,
      elements: document.getElementsByTagName('*').length,
      timing: performance.getEntries().length,
      gl: idle.gl.count,
      frames,
    };
  });
}

const mib = (value) => `${value.toFixed(1)} MiB`;
// The lowest of the values that were measured, or NaN when none was.
const lowest = (values) => {
  const measured = values.filter(Number.isFinite);
  return measured.length > 0 ? Math.min(...measured) : NaN;
};
const lowestFigure = (name, values) => {
  const low = lowest(values);
  if (Number.isFinite(low)) console.log(`${name} ${mib(low)}`);
};

function report(samples, heap, started) {
  const minutes = samples.at(-1).minute;
  const third = Math.max(1, Math.floor(samples.length / 3));
  const first = samples.slice(0, third);
  const last = samples.slice(-third);
  const [start, end] = [samples[0], samples.at(-1)];
  const frames = samples.slice(1).reduce((sum, s) => sum + s.page.frames, 0);
  console.log(`${NAME}_minutes ${minutes.toFixed(1)} min`);
  console.log(`${NAME}_frames_per_min ${(frames / minutes).toFixed(0)} frames`);
  console.log(`${NAME}_app_rss_start ${mib(start.app.rss)}`);
  console.log(`${NAME}_app_rss_change ${mib(end.app.rss - start.app.rss)}`);
  console.log(`${NAME}_web_rss_start ${mib(start.web.rss)}`);
  console.log(`${NAME}_web_rss_max ${mib(Math.max(...samples.map((s) => s.web.rss)))}`);
  // The saw's low points: the lowest of the first and of the last third.
  lowestFigure(`${NAME}_web_rss_low_first_third`, first.map((s) => s.web.rss));
  lowestFigure(`${NAME}_web_rss_low_last_third`, last.map((s) => s.web.rss));
  lowestFigure(`${NAME}_web_pss_low_first_third`, first.map((s) => s.web.pss));
  lowestFigure(`${NAME}_web_pss_low_last_third`, last.map((s) => s.web.pss));
  lowestFigure(`${NAME}_js_heap_low_first_third`, first.map((s) => s.heapLow));
  lowestFigure(`${NAME}_js_heap_low_last_third`, last.map((s) => s.heapLow));
  // The collections of the idle time only: the page's start-up has its own.
  const ends = (heap?.ends ?? []).filter((collection) => collection.at >= started);
  const full = ends.filter((collection) => collection.full);
  console.log(`${NAME}_js_full_collections ${full.length} collections`);
  if (full.length > 0) {
    console.log(`${NAME}_js_heap_after_first_full ${mib(full[0].size)}`);
    console.log(`${NAME}_js_heap_after_last_full ${mib(full.at(-1).size)}`);
  }
  if (ends.length > 0) console.log(`${NAME}_js_heap_max ${mib(Math.max(...ends.map((e) => e.size)))}`);
  for (const what of ['tiles', 'layers', 'sources', 'listeners', 'elements', 'timing', 'gl'])
    console.log(`${NAME}_page_${what}_change ${end.page[what] - start.page[what]} count`);
}

const log = new CollectionLog();
await runBench(
  async (app) => {
    await app.browser.setWindowSize(1920, 1080).catch(() => undefined);
    await app.openWorkspace();
    await waitForChart(app, 'Pelora offline', 60000);
    // A first start: the page seeds the default preset once the host's catalog has come.
    const stack = await waitFor(
      async () => JSON.parse((await app.readStorage(STACK_KEY)) ?? 'null')?.state?.stack,
      60000,
      'the default preset put on the chart (the stored ocean stack)',
    );
    const flow = stack.find((layer) => layer.presentation === 'particles');
    if (!flow) throw new Error(`the default preset has no particles: ${JSON.stringify(stack)}`);
    if (!PARTICLES) {
      await setOceanStack(
        app,
        stack.map((layer) => (layer === flow ? { ...layer, visible: false } : layer)),
        {},
      );
    }
    await waitFor(
      () =>
        app.browser.execute(
          (uid, on) => {
            const count = window.__PELORA_OCEAN__?.engine()?.handlerOf(uid)?.system?.count ?? 0;
            return on ? count > 0 : true;
          },
          flow.uid,
          PARTICLES,
        ),
      60000,
      'the particles of the currents',
    );
    await waitForChart(app, 'Pelora offline', 60000);
    await startCounting(app);

    const { app: appPid, web: webPid } = applicationProcesses(app);
    if (!appPid || !webPid) throw new Error(`no application or web process (${appPid}, ${webPid})`);
    console.log(
      '# minute, application RSS, web process RSS and PSS, page heap (as the last collection left it, ' +
        'and the lowest any collection left since the last sample), frames since the last sample',
    );
    const samples = [];
    const started = Date.now();
    let seen = started;
    for (;;) {
      const page = await pageHolds(app);
      const sample = {
        minute: (Date.now() - started) / 60000,
        app: residentMemory(appPid),
        web: residentMemory(webPid),
        heap: log.page()?.size ?? NaN,
        heapLow: lowest((log.page()?.ends ?? []).filter((e) => e.at >= seen).map((e) => e.size)),
        page,
      };
      samples.push(sample);
      console.log(
        `# ${sample.minute.toFixed(1)} min: app ${mib(sample.app.rss)}; ` +
          `web ${mib(sample.web.rss)}, ${mib(sample.web.pss)} PSS; ` +
          `page heap ${mib(sample.heap)}, lowest ${Number.isFinite(sample.heapLow) ? mib(sample.heapLow) : 'no collection'}; ` +
          `${page.frames} frames`,
      );
      seen = Date.now();
      if (sample.minute >= MINUTES) break;
      const next = samples.length * EVERY_MS;
      await new Promise((resolve) => setTimeout(resolve, Math.max(0, started + next - Date.now())));
    }
    report(samples, log.page(), started);
  },
  { env: { JSC_logGC: '1' }, takeLine: (line) => log.take(line) },
);
