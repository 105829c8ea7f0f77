// The account centre's direct calls to the backend through `pelora_api`.
import { languageOf, storedOrBrowserTag } from '../i18n/locale';
import { invoke } from '../native/bridge';
import { BACKEND_UNREACHABLE, nativeText } from '../native/nativeTexts';
import { isAnswerStatus } from './networkAnswer';
import { peloraBody, refusalMessage, type PeloraApiReply } from './routingAdapter';
import { dispatchSignedOut } from './signedOut';
import { UNREADABLE_ANSWER } from './unreadableAnswer';
import { isObject } from '../json/isObject';

export interface AccountApiError {
  message: string;
  status: number;
  code: string | null;
  details: Record<string, unknown> | null;
}

const OFFLINE_STATUSES = new Set([0, 502, 503, 504]);

export function isOfflineError(error: AccountApiError): boolean {
  return OFFLINE_STATUSES.has(error.status) || error.code === 'unreachable';
}

// The failure's own words: a non-empty text, an object's non-empty message, else
// `fallback`; a fixed native message in the page's language.
export function failureText(failure: unknown, fallback: string): string {
  if (typeof failure === 'string' && failure) return nativeText(failure);
  const message = (failure as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message ? nativeText(message) : fallback;
}

// An answer that came back but is not the backend's: a sign-in page in front of the
// network, a body cut off after its head, JSON of another shape. It is a failure, never
// an empty result, so nothing shown or kept is replaced by it.
export function unreadableAnswer(status = 200): AccountApiError {
  return {
    message: nativeText(UNREADABLE_ANSWER, languageOf(storedOrBrowserTag())),
    status,
    code: 'unreadable',
    details: null,
  };
}

// `answer` as the caller reads it, when it has that shape; else the unreadable failure.
export function answerOfShape<T>(answer: unknown, isShape: (value: unknown) => value is T): T {
  if (isShape(answer)) return answer;
  throw unreadableAnswer();
}

export async function accountApiCall<T = unknown>(method: string, path: string, body?: unknown): Promise<T> {
  let reply: PeloraApiReply;
  try {
    reply = await invoke<PeloraApiReply>('pelora_api', {
      method,
      path,
      body: body ?? null,
      language: languageOf(storedOrBrowserTag()),
    });
  } catch (failure) {
    throw {
      message: failureText(failure, 'pelora_api failed'),
      status: 0,
      code: 'unreachable',
      details: null,
    } satisfies AccountApiError;
  }
  const answer = reply.json ?? null;
  if (reply.status >= 400) {
    const fields = isObject(answer) ? answer : {};
    if (reply.status === 401 && fields.errorCode === 'signed_out') dispatchSignedOut();
    const message = nativeText(
      refusalMessage(typeof fields.message === 'string' ? fields.message : '', reply.status),
      languageOf(storedOrBrowserTag()),
    );
    const details = isObject(fields.details) ? fields.details : {};
    throw {
      message,
      status: reply.status,
      code: typeof fields.errorCode === 'string' ? fields.errorCode : null,
      details: { ...details, ...fields },
    } satisfies AccountApiError;
  }
  // A redirect is the network's answer (see `networkAnswer`); its body is no account's.
  if (!isAnswerStatus(reply.status))
    throw {
      message: BACKEND_UNREACHABLE[languageOf(storedOrBrowserTag())],
      status: reply.status,
      code: 'unreachable',
      details: null,
    } satisfies AccountApiError;
  if (peloraBody(reply) === 'unreadable') throw unreadableAnswer(reply.status);
  if (isObject(answer) && 'result' in answer) return answer.result as T;
  return answer as T;
}

// A list answer: the value itself, else its `items` or `sessions`; null when it holds none.
export function listIn<T = unknown>(value: unknown): T[] | null {
  if (Array.isArray(value)) return value as T[];
  if (isObject(value)) {
    if (Array.isArray(value.items)) return value.items as T[];
    if (Array.isArray(value.sessions)) return value.sessions as T[];
  }
  return null;
}

export function listOf<T = unknown>(value: unknown): T[] {
  return listIn<T>(value) ?? [];
}
