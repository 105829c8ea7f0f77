// The map-data host's answers to the page's request function (the zone summary, species
// habitats, closures), read by the one reading of the host's answers (`hostAnswer.ts`)
// and noting the link's state as the ocean requests do. Every failure carries its word
// (`HostFailure`): the host's refusal for good and its failure in its own words, so a
// notice shows its `detail`; the network's answer in its place and a cut link as they
// came, for a notice to word as the link's. All but the refusal are asked again.
import axios from 'axios';

import { answerOfAnotherShape } from '../../http/unreadableAnswer';
import { pageRequest, type RequestOptions } from '../../http/pageRequest';
import { isObject } from '../../json/isObject';
import { answerFailure, failedAnswer, failureWord, HostFailure } from '../ocean/hostAnswer';
import { noteHostWord } from '../ocean/networkState';

// The host's refusal for good: asking again soon would be answered the same.
export function refusedForGood(error: unknown): boolean {
  return failureWord(error) === 'refused';
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

// The failure of a request by the status and body it carries; none carried is a cut link,
// a host gone quiet or a body cut off (the general proxy's failure); null for an abort,
// which says nothing of the host.
function failureOf(error: unknown): HostFailure | null {
  if (axios.isCancel(error) || (error instanceof DOMException && error.name === 'AbortError')) return null;
  const response = isObject(error) && isObject(error.response) ? error.response : null;
  if (!response || typeof response.status !== 'number')
    return new HostFailure('cut', messageOf(error), undefined, { cause: error });
  const answer = failedAnswer(
    { status: response.status, statusText: String(response.statusText ?? '') },
    response.data,
  );
  if (answer.kind === 'error') return answerFailure(answer);
  return new HostFailure('network', messageOf(error), answer.status, { cause: error });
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
    const failure = failureOf(error);
    if (!failure) throw error;
    noteHostWord(failure.word);
    throw failure;
  }
  if (!isAnswer(body)) {
    noteHostWord('network');
    const unread = answerOfAnotherShape();
    throw new HostFailure('network', unread.message, undefined, { cause: unread });
  }
  noteHostWord('data');
  return body as T;
}
