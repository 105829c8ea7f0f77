// Whose word came back from an address of the map-data host. The host answers with its
// data (2xx, of the shape asked for) or refuses with its own JSON error (a 4xx or 5xx
// whose body is an object with `detail`). Everything else was said by the network in
// front of it, whatever the status: a proxy's or a sign-in portal's page, an empty body,
// JSON of its own (a filter's {"error": "blocked"} with 403), a redirect, a proxy asking
// for its own sign-in (407). The network's answer is met as a cut link is: the offline
// store stands in with what it holds, marked with its day, and the address is asked
// again once the host answers. Every ocean read (value tiles, JSON answers, depth
// profiles, the trip download) takes its answers through here, and the zone, habitat and
// closure requests read their failures by it (`map/requests/hostRequest.ts`).
import { MapDataTimeoutError } from '../../http/mapDataRequest';
import { isObject } from '../../json/isObject';
import { isOceanAnswer } from './answerShapes';
import { tileAddressKey } from './offline/cacheKeys';
import type { DecodedTile } from './valueTileDecode';

export interface Status {
  status: number;
  statusText: string;
}

export type HostAnswer<T> =
  // The host's data; `size` counts its bytes (tiles) or its text (JSON).
  | (Status & { kind: 'data'; body: T; size: number })
  // The host's own error, with the text it gives: its `detail`, else the status line.
  | (Status & { kind: 'error'; text: string })
  // Not the host's word.
  | (Status & { kind: 'network' });

// Proxy Authentication Required comes from a proxy by definition, whatever its body.
const PROXY_SIGN_IN = 407;

const NOT_JSON = Symbol('not JSON');

function parsed(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return NOT_JSON;
  }
}

export const statusLine = ({ status, statusText }: Status) => `${status} ${statusText}`;

// The error of a 4xx or 5xx whose body is a JSON object with `detail`: its text as it
// is, anything else as JSON (the status line for a null). Any other body is not the
// host's: proxies and filters answer JSON of their own too, and taking theirs for the
// host's refusal would show it in place of the stored answer and count the trip's items
// as refused for good. `body` is the parsed JSON, or anything else that came; the
// requests through the page's request function read their failures by this too.
export function failedAnswer(status: Status, body: unknown): HostAnswer<never> {
  const at = { status: status.status, statusText: status.statusText };
  if (at.status < 400 || at.status === PROXY_SIGN_IN || !isObject(body) || body.detail === undefined)
    return { ...at, kind: 'network' };
  const detail = body.detail;
  const text =
    detail === null ? statusLine(at) : typeof detail === 'string' ? detail : JSON.stringify(detail);
  return { ...at, kind: 'error', text };
}

async function refusal(response: Response): Promise<HostAnswer<never>> {
  // A body cut off on its way rejects with the browser's type error: the network failing.
  return failedAnswer(response, parsed(await response.text()));
}

// A JSON answer of the host: parsed, and of the shape `url` asks for (`answerShapes.ts`).
export async function readJsonAnswer(url: string, response: Response): Promise<HostAnswer<unknown>> {
  if (!response.ok) return refusal(response);
  const text = await response.text();
  const body = parsed(text);
  const status = { status: response.status, statusText: response.statusText };
  if (body === NOT_JSON || !isOceanAnswer(url, body)) return { ...status, kind: 'network' };
  return { ...status, kind: 'data', body, size: text.length };
}

// The bytes of a tile answer. Whether they are the host's tile is known once they are
// decoded: `hostTile`.
export async function readTileAnswer(response: Response): Promise<HostAnswer<ArrayBuffer>> {
  if (!response.ok) return refusal(response);
  const body = await response.arrayBuffer();
  return {
    status: response.status,
    statusText: response.statusText,
    kind: 'data',
    body,
    size: body.byteLength,
  };
}

// The causes of failed decodings logged so far. A page in a tile's place fails the same
// way every time; a fault of the web view itself (no 2D canvas) fails every tile as if a
// portal had answered, and only the log tells the two apart.
const loggedDecodeFailures = new Set<string>();

function logDecodeFailure(error: unknown): void {
  const cause = error instanceof Error ? error.message : String(error);
  if (loggedDecodeFailures.has(cause)) return;
  loggedDecodeFailures.add(cause);
  console.warn('[ocean] a value tile did not decode', error);
}

// The value tile in `bytes` when it is the host's: it decodes, and it is of the size its
// address asks for (512 unless the address says otherwise). An image-blanking filter
// answers a blocked picture with a 1 × 1 PNG: it decodes, but it is not the tile, and
// drawn or stored it would leave the layer blank at sea. Null for anything else.
export async function hostTile(
  url: string,
  bytes: ArrayBuffer,
  decode: (bytes: ArrayBuffer) => Promise<DecodedTile>,
): Promise<DecodedTile | null> {
  let tile: DecodedTile;
  try {
    tile = await decode(bytes);
  } catch (error) {
    logDecodeFailure(error);
    return null;
  }
  const size = tileAddressKey(url)?.size;
  return size === undefined || (tile.width === size && tile.height === size) ? tile : null;
}

// What an answer of the host says, read once for every use: its data; its refusal for
// good (a 4xx of its own that asking again soon would not change); its failure (any 5xx
// of its own, or its "not now": 401 while no data token it takes is held, 408, 429);
// the network's answer in its place; or no answer at all (a cut link, a host gone quiet),
// which the request's caller reads from the error it caught. Each use keeps only a small
// table of what it does with each.
export type HostWord = 'data' | 'refused' | 'failing' | 'network' | 'cut';

// The host's own "not now": not taking the data token (which the keeper renews), timed
// out, asking for time.
const NOT_NOW = new Set([401, 408, 429]);

export function hostWord(answer: HostAnswer<unknown>): Exclude<HostWord, 'cut'> {
  return answer.kind === 'error' ? ownWord(answer) : answer.kind;
}

function ownWord(answer: Status): 'refused' | 'failing' {
  return answer.status >= 500 || NOT_NOW.has(answer.status) ? 'failing' : 'refused';
}

// Where the offline store stands in (the ocean answers and value tiles): for every
// failure, whoever's; never over the host's data nor its refusal for good.
export const STORE_STANDS_IN: Readonly<Record<HostWord, boolean>> = {
  data: false,
  refused: false,
  failing: true,
  network: true,
  cut: true,
};

export function storeStandsIn(answer: HostAnswer<unknown>): boolean {
  return STORE_STANDS_IN[hostWord(answer)];
}

// The host's own status for a data token it does not take.
export const TOKEN_NOT_TAKEN = 401;

// The host's own 401: it takes no data token the request carried (none was held, or it
// no longer takes the one held). The keeper is told, and asks for one within its waits.
export function refusesToken(answer: HostAnswer<unknown>): boolean {
  return answer.kind === 'error' && answer.status === TOKEN_NOT_TAKEN;
}

// A request that failed for want of the host's data, by what the one reading above made
// of it: the host's refusal for good or its failure (`message` its own words), the
// network's answer in its place, or a cut link. Whoever shows the failure words it by
// this kind, never by the error's class, so a row, a notice and the console read alike.
export type FailureWord = Exclude<HostWord, 'data'>;

const FAILURE_WORDS: readonly string[] = ['refused', 'failing', 'network', 'cut'] satisfies FailureWord[];

export class HostFailure extends Error {
  constructor(
    readonly word: FailureWord,
    message: string,
    // The status it was answered with; none for a cut link.
    readonly status?: number,
    options?: ErrorOptions,
  ) {
    super(message, options);
    this.name = 'HostFailure';
  }
}

// The failure of an answer that is not the host's data, when nothing stands in for it:
// its own words for its refusal or failure, else the status the network answered with
// (`network`, in the form a tile's failure names it).
export function answerFailure(
  answer: Exclude<HostAnswer<unknown>, { kind: 'data' }>,
  prefix = '',
): HostFailure {
  return answer.kind === 'error'
    ? new HostFailure(ownWord(answer), answer.text, answer.status)
    : new HostFailure('network', prefix + statusLine(answer).trimEnd(), answer.status);
}

// Browsers reject fetch with a TypeError when the host cannot be reached; a host that
// gives no answer within the time limit counts the same.
export function isCutLink(error: unknown): boolean {
  return error instanceof TypeError || error instanceof MapDataTimeoutError;
}

// The kind of a failed request of the host: the word its error was given where the
// answer was read (read off the object, as the map library hands a tile's error on as it
// was thrown), else a cut link; null for anything else (an abort, a fault of the page).
export function failureWord(error: unknown): FailureWord | null {
  if (isObject(error) && typeof error.word === 'string' && FAILURE_WORDS.includes(error.word))
    return error.word as FailureWord;
  return isCutLink(error) ? 'cut' : null;
}

// The host's own words of a failure: its `detail` when it refused or failed, else none.
export function hostDetail(error: unknown): string | null {
  const word = failureWord(error);
  if (word !== 'refused' && word !== 'failing') return null;
  return isObject(error) && typeof error.message === 'string' ? error.message : null;
}

// A failure that is the host's own 401 (`refusesToken`): what failed so waits for a data
// token, not for the host.
export function refusedForToken(error: unknown): boolean {
  return hostDetail(error) !== null && isObject(error) && error.status === TOKEN_NOT_TAKEN;
}
