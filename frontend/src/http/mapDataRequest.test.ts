import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  MAP_DATA_REQUESTS_PER_HOST,
  MAP_DATA_TIME_LIMIT_MS,
  MapDataTimeoutError,
  requestMapData,
} from './mapDataRequest';

const HOST = 'https://data.example.test';
const KIB = new Uint8Array(1024);

// How the host sends one answer: `pieces` kibibytes, one every `everyMs`; with `stallAfter`
// it goes quiet for good after that many.
interface Sending {
  pieces: number;
  everyMs: number;
  stallAfter?: number;
  delayMs?: number;
}

// A web view in front of a host: it queues requests beyond its connections to the host,
// as WebKit does, and a connection is busy until its answer's body has ended.
function webViewTo(sending: (url: string) => Sending, connections = MAP_DATA_REQUESTS_PER_HOST) {
  let busy = 0;
  const queued: Array<() => void> = [];
  const sent: string[] = [];
  const free = () => {
    busy -= 1;
    queued.shift()?.();
  };
  const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
  const fetch = vi.fn(
    (url: string, init: RequestInit) =>
      new Promise<Response>((resolve, reject) => {
        const aborted = () => new DOMException('aborted', 'AbortError');
        const serve = async () => {
          busy += 1;
          sent.push(url);
          let freed = false;
          const once = () => {
            if (!freed) free();
            freed = true;
          };
          const plan = sending(url);
          const head = new Promise<boolean>((answered) => {
            setTimeout(() => answered(true), plan.delayMs ?? 0);
            init.signal?.addEventListener('abort', () => answered(false));
          });
          if (!(await head) || init.signal?.aborted) {
            once();
            return reject(aborted());
          }
          let given = 0;
          const body = new ReadableStream<Uint8Array>({
            start(controller) {
              init.signal?.addEventListener('abort', () => {
                once();
                controller.error(aborted());
              });
            },
            async pull(controller) {
              if (given === plan.stallAfter) return new Promise(() => undefined);
              await sleep(plan.everyMs);
              if (init.signal?.aborted) return;
              if (given === plan.pieces) {
                once();
                return controller.close();
              }
              given += 1;
              controller.enqueue(KIB);
            },
          });
          resolve(new Response(body, { status: 200 }));
        };
        if (busy < connections) return void serve();
        const turn = () => void serve();
        queued.push(turn);
        init.signal?.addEventListener('abort', () => {
          if (queued.includes(turn)) queued.splice(queued.indexOf(turn), 1);
          reject(new DOMException('aborted', 'AbortError'));
        });
      }),
  );
  return { fetch: fetch as unknown as typeof globalThis.fetch, sent };
}

const bytes = (url: string, fetch: typeof globalThis.fetch, signal?: AbortSignal) =>
  requestMapData(url, { fetch, signal }, async (response) => (await response.arrayBuffer()).byteLength);

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('the map-data limit ends a quiet request, not a slow one', () => {
  it('reads a body that comes at 1 KiB every 50 ms for 35 s', async () => {
    const view = webViewTo(() => ({ pieces: 700, everyMs: 50 }));
    const read = bytes(`${HOST}/tile`, view.fetch);
    await vi.advanceTimersByTimeAsync(36_000);
    await expect(read).resolves.toBe(700 * 1024);
  });

  it.each([
    ['an answer that never comes', { pieces: 1, everyMs: 0, delayMs: 10 * 60_000 }, 0],
    ['a body that stops after 10 s', { pieces: 700, everyMs: 1000, stallAfter: 10 }, 10_000],
  ])('gives up on %s once it has been quiet for 30 s', async (_, plan, lastSignMs) => {
    const view = webViewTo(() => plan);
    const read = bytes(`${HOST}/tile`, view.fetch);
    read.catch(() => undefined);
    await vi.advanceTimersByTimeAsync(lastSignMs + MAP_DATA_TIME_LIMIT_MS - 1);
    let settled = false;
    read.then(
      () => (settled = true),
      () => (settled = true),
    );
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await expect(read).rejects.toBeInstanceOf(MapDataTimeoutError);
  });

  it('starts the limit of a request queued behind slow tiles when it is sent', async () => {
    // Six tiles take 40 s each; the statistics asked after them answer 1 s after they go.
    const view = webViewTo((url) =>
      url.endsWith('stats') ? { pieces: 1, everyMs: 1000 } : { pieces: 40, everyMs: 1000 },
    );
    const tiles = Array.from({ length: MAP_DATA_REQUESTS_PER_HOST }, (_, i) =>
      bytes(`${HOST}/tile/${i}`, view.fetch),
    );
    const stats = bytes(`${HOST}/stats`, view.fetch);
    stats.catch(() => undefined);
    await vi.advanceTimersByTimeAsync(45_000);
    await expect(Promise.all(tiles)).resolves.toEqual(tiles.map(() => 40 * 1024));
    await expect(stats).resolves.toBe(1024);
    expect(view.sent.at(-1)).toBe(`${HOST}/stats`);
  });

  it('lets a queued request go when its caller gives up, and the next one in its place', async () => {
    const view = webViewTo(() => ({ pieces: 2, everyMs: 1000 }));
    const first = Array.from({ length: MAP_DATA_REQUESTS_PER_HOST }, (_, i) =>
      bytes(`${HOST}/tile/${i}`, view.fetch),
    );
    const giveUp = new AbortController();
    const dropped = bytes(`${HOST}/dropped`, view.fetch, giveUp.signal);
    const last = bytes(`${HOST}/last`, view.fetch);
    giveUp.abort();
    await expect(dropped).rejects.toMatchObject({ name: 'AbortError' });
    await vi.advanceTimersByTimeAsync(10_000);
    await Promise.all([...first, last]);
    expect(view.sent).not.toContain(`${HOST}/dropped`);
    expect(view.sent.at(-1)).toBe(`${HOST}/last`);
  });

  it('frees the connection of an answer whose body the reader left unread', async () => {
    const view = webViewTo(() => ({ pieces: 1000, everyMs: 1000 }));
    const statuses = Array.from({ length: MAP_DATA_REQUESTS_PER_HOST + 1 }, (_, i) =>
      requestMapData(`${HOST}/refused/${i}`, { fetch: view.fetch }, async (response) => response.status),
    );
    await vi.advanceTimersByTimeAsync(5_000);
    await expect(Promise.all(statuses)).resolves.toHaveLength(MAP_DATA_REQUESTS_PER_HOST + 1);
  });
});
