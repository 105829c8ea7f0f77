// The map-data host's answers to the page's request function (the zone summary, species
// habitats, closures), read by the one reading of the host's answers (`hostAnswer.ts`)
// and noting the link's state as the ocean requests do. The host's refusal for good
// fails in its own words, so a notice shows its `detail`; its failures, the network's
// answer in its place and a cut link fail as the request function failed, and are
// asked again.
import axios from 'axios';

import { answerOfAnotherShape } from '../../http/unreadableAnswer';
import { pageRequest, type RequestOptions } from '../../http/pageRequest';
import { isObject } from '../../json/isObject';
import { failedAnswer, hostWord, type HostWord } from '../ocean/hostAnswer';
import { noteHostWord } from '../ocean/networkState';

// The host's refusal for good: asking again soon would be answered the same.
export class HostRefusal extends Error {
  constructor(
    readonly status: number,
    text: string,
  ) {
    super(text);
    this.name = 'HostRefusal';
  }
}

export function refusedForGood(error: unknown): boolean {
  return error instanceof HostRefusal;
}

// The word of a request that failed: by the status and body it carries; none carried is
// a cut link, a host gone quiet or a body cut off (the general proxy's failure); null for
// an abort, which says nothing of the host.
function failureWord(error: unknown): { word: HostWord; refusal?: HostRefusal } | null {
  if (axios.isCancel(error) || (error instanceof DOMException && error.name === 'AbortError')) return null;
  const response = isObject(error) && isObject(error.response) ? error.response : null;
  if (!response || typeof response.status !== 'number') return { word: 'cut' };
  const answer = failedAnswer(
    { status: response.status, statusText: String(response.statusText ?? '') },
    response.data,
  );
  const word = hostWord(answer);
  return answer.kind === 'error' && word === 'refused'
    ? { word, refusal: new HostRefusal(answer.status, answer.text) }
    : { word };
}

// Requests `url` of the map-data host and hands back its body once `isAnswer` finds it of
// the shape asked for; anything else is the network's answer, and fails.
export async function requestHost<T = unknown>(
  url: string,
  options: RequestOptions,
  isAnswer: (body: unknown) => boolean,
): Promise<T> {
  let body: unknown;
  try {
    body = await pageRequest(url, options);
  } catch (error) {
    const read = failureWord(error);
    if (read) noteHostWord(read.word);
    throw read?.refusal ?? error;
  }
  if (!isAnswer(body)) throw answerOfAnotherShape();
  noteHostWord('data');
  return body as T;
}
