// One GET to the map-data host: its data token attached, and a time limit over the
// whole exchange, the body included. Without a limit a request on a link that has gone
// quiet never ends: its caller waits for good (a colour field for its statistics, a
// trip download's worker for its item) and nothing asks again.
import { dataTokenHeader } from './dataToken';

export const MAP_DATA_TIME_LIMIT_MS = 30_000;

// The host gave no complete answer in time. Callers treat it as the network failing.
export class MapDataTimeoutError extends Error {
  constructor(url: string, limitMs: number) {
    super(`No answer from the map-data host within ${limitMs / 1000} s: ${url}`);
    this.name = 'MapDataTimeoutError';
  }
}

export interface MapDataRequest {
  signal?: AbortSignal;
  accept?: string;
  limitMs?: number;
  fetch?: typeof fetch;
}

// Requests `url` and reads the answer with `read` inside the time limit. The caller's
// abort is passed on as it is; running out of time fails with `MapDataTimeoutError`.
export async function requestMapData<T>(
  url: string,
  options: MapDataRequest,
  read: (response: Response) => Promise<T>,
): Promise<T> {
  const { signal, accept, limitMs = MAP_DATA_TIME_LIMIT_MS } = options;
  const get = options.fetch ?? ((input, init) => fetch(input, init));
  const controller = new AbortController();
  const passOn = () => controller.abort(signal?.reason);
  if (signal?.aborted) passOn();
  else signal?.addEventListener('abort', passOn, { once: true });
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, limitMs);
  try {
    const response = await get(url, {
      method: 'GET',
      signal: controller.signal,
      headers: { ...(accept ? { accept } : {}), ...dataTokenHeader(url) },
    });
    return await read(response);
  } catch (error) {
    if (timedOut && !signal?.aborted) throw new MapDataTimeoutError(url, limitMs);
    throw error;
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener('abort', passOn);
  }
}
