// What a JSON answer of the map-data host must hold to be its answer, by the kind of
// request: the members the page reads. In a harbour, and on many boats, the network in
// front of the host answers for it: a sign-in page, a filtering proxy's page, a web
// app's own page, all with 200. Such a body, or JSON of another shape, is no answer:
// it is neither drawn, nor stored for use at sea, nor a sign that the host is back.
import { isObject } from '../../json/isObject';
import { answerKey, type AnswerKind } from './offline/cacheKeys';
import type { DepthProfile } from './types';

const hasFeatures = (body: unknown) => isObject(body) && Array.isArray(body.features);

const SHAPES: Record<AnswerKind, (body: unknown) => boolean> = {
  catalog: (body) => isObject(body) && Array.isArray(body.layers) && Array.isArray(body.palettes),
  contours: hasFeatures,
  samples: hasFeatures,
  // A null count is the host's answer for a view with no data.
  stats: (body) => isObject(body) && (typeof body.count === 'number' || body.count === null),
  point: (body) => isObject(body) && isObject(body.values),
};

// Whether `body` (parsed JSON) has the shape of the host's answer to `url`. An address of
// no known kind takes any JSON.
export function isOceanAnswer(url: string, body: unknown): boolean {
  const kind = answerKey(url)?.kind;
  return kind === undefined ? true : SHAPES[kind](body);
}

// A depth profile's answer holds both lists; a null is the host's word that it has none
// for the place. Profiles are never stored, so their answers have no kind above.
export function isProfileAnswer(body: unknown): body is DepthProfile | null {
  return body === null || (isObject(body) && Array.isArray(body.depths) && Array.isArray(body.values));
}

// A 2xx of the map-data host whose body is not the answer asked for: not JSON, JSON of
// another shape, or a picture that is not a value tile of the size asked for. Callers
// take it as a failed request. A catalog without its lists is "invalid catalog", as its
// readers say.
export class UnreadableAnswerError extends Error {
  // The network in front of the host answered in its place (`failureWord`).
  readonly word = 'network';

  constructor(url: string, cause?: unknown) {
    super(
      answerKey(url)?.kind === 'catalog'
        ? 'invalid catalog'
        : `The map-data host's answer is not the data asked for: ${url}`,
      { cause },
    );
    this.name = 'UnreadableAnswerError';
  }
}
