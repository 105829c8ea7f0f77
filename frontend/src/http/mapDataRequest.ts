// One GET to the map-data host: its data token attached, and a time limit on silence.
// Without a limit a request on a link that has gone quiet never ends: its caller waits
// for good (a colour field for its statistics, a trip download's worker for its item) and
// nothing asks again. A slow link is not a quiet one, though: on a satellite link a tile
// may take a minute to arrive at a kilobyte a moment, so the limit counts from the last
// sign of life (the request sent, the answer's head, each piece of its body), never over
// the whole exchange.
//
// The web view queues requests to one host beyond its few connections, and a queued
// request gives no sign of it: a limit started at the call would run out in that queue.
// So the page holds the queue itself: at most as many requests to one host are let go as
// the web view has connections for it, and each one's limit starts when it is let go.
import { dataTokenHeader } from './dataToken';

export const MAP_DATA_TIME_LIMIT_MS = 30_000;
// The connections the web view opens to one host (WebKit's soup session: six).
export const MAP_DATA_REQUESTS_PER_HOST = 6;

// The host went quiet for longer than the limit. Callers treat it as the network failing.
export class MapDataTimeoutError extends Error {
  constructor(url: string, limitMs: number) {
    super(`No word from the map-data host for ${limitMs / 1000} s: ${url}`);
    this.name = 'MapDataTimeoutError';
  }
}

export interface MapDataRequest {
  signal?: AbortSignal;
  accept?: string;
  limitMs?: number;
  fetch?: typeof fetch;
}

// ---- the page's own queue per host ----------------------------------------------------

interface HostQueue {
  running: number;
  waiting: Array<() => void>;
}

const queues = new Map<string, HostQueue>();

function hostOf(url: string): string {
  try {
    return new URL(url, globalThis.location?.href).host;
  } catch {
    return '';
  }
}

// The release function of a turn to send to the host: at once when a connection is free
// (so the request goes out in the caller's own step), else a promise of it that rejects
// with the abort's reason when the caller gives up while waiting.
function takeTurn(host: string, signal?: AbortSignal): (() => void) | Promise<() => void> {
  const queue = queues.get(host) ?? { running: 0, waiting: [] };
  queues.set(host, queue);
  let released = false;
  const release = () => {
    if (released) return;
    released = true;
    queue.running -= 1;
    const next = queue.waiting.shift();
    if (next) next();
    else if (queue.running === 0) queues.delete(host);
  };
  if (queue.running < MAP_DATA_REQUESTS_PER_HOST) {
    queue.running += 1;
    return release;
  }
  return new Promise((resolve, reject) => {
    const turn = () => {
      signal?.removeEventListener('abort', leave);
      queue.running += 1;
      resolve(release);
    };
    const leave = () => {
      const at = queue.waiting.indexOf(turn);
      if (at >= 0) queue.waiting.splice(at, 1);
      reject(abortReason(signal));
    };
    if (signal?.aborted) return leave();
    signal?.addEventListener('abort', leave, { once: true });
    queue.waiting.push(turn);
  });
}

function abortReason(signal?: AbortSignal): unknown {
  return signal?.reason ?? new DOMException('The request was aborted.', 'AbortError');
}

// ---- the silence limit ----------------------------------------------------------------

// A timer that fires after `limitMs` without a call of `alive`.
function silenceTimer(limitMs: number, onSilence: () => void) {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const alive = () => {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(onSilence, limitMs);
  };
  const stop = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  return { alive, stop };
}

// The answer with a body that reports each piece as it arrives and its end. An answer
// whose body cannot be watched (no stream, a status a Response cannot be built with) is
// handed on as it is: its limit then runs from its head on.
function watchedAnswer(response: Response, alive: () => void, ended: () => void): Response {
  const body = response.body as ReadableStream<Uint8Array> | null | undefined;
  if (!body || typeof body.getReader !== 'function' || response.status < 200 || response.status > 599)
    return response;
  const reader = body.getReader();
  const watched = new ReadableStream<Uint8Array>({
    async pull(controller) {
      const { done, value } = await reader.read();
      if (done) {
        ended();
        controller.close();
      } else {
        alive();
        controller.enqueue(value);
      }
    },
    cancel(reason) {
      ended();
      return reader.cancel(reason);
    },
  });
  return new Response(watched, {
    status: response.status,
    statusText: response.statusText,
    headers: response.headers,
  });
}

// Requests `url` and reads the answer with `read`, the body included, within the limit
// on silence. The caller's abort is passed on as it is, also while the request waits for
// its turn; going quiet for longer than the limit fails with `MapDataTimeoutError`.
export async function requestMapData<T>(
  url: string,
  options: MapDataRequest,
  read: (response: Response) => Promise<T>,
): Promise<T> {
  const { signal, accept, limitMs = MAP_DATA_TIME_LIMIT_MS } = options;
  const get = options.fetch ?? ((input, init) => fetch(input, init));
  const turn = takeTurn(hostOf(url), signal);
  const release = typeof turn === 'function' ? turn : await turn;
  const controller = new AbortController();
  const passOn = () => controller.abort(signal?.reason);
  if (signal?.aborted) passOn();
  else signal?.addEventListener('abort', passOn, { once: true });
  let timedOut = false;
  const silence = silenceTimer(limitMs, () => {
    timedOut = true;
    controller.abort();
  });
  silence.alive();
  let bodyOpen = false;
  try {
    const response = await get(url, {
      method: 'GET',
      signal: controller.signal,
      headers: { ...(accept ? { accept } : {}), ...dataTokenHeader(url) },
    });
    silence.alive();
    const watched = watchedAnswer(response, silence.alive, () => {
      bodyOpen = false;
      silence.stop();
    });
    bodyOpen = watched !== response;
    return await read(watched);
  } catch (error) {
    if (timedOut && !signal?.aborted) throw new MapDataTimeoutError(url, limitMs);
    throw error;
  } finally {
    silence.stop();
    signal?.removeEventListener('abort', passOn);
    // A body `read` left unread would hold the connection: it is let go with the turn.
    if (bodyOpen) controller.abort();
    release();
  }
}
