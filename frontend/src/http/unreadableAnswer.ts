// An answer is the peer's only when its body is what the caller reads. A harbour's sign-in
// page, a filtering proxy, a maintenance page served with 200, or a satellite link that
// drops after the head all answer with a success status and a body that is no answer:
// such a request has failed, so its caller shows its failure, keeps what it shows and asks
// again as after any other failed request.
import type { AxiosError, InternalAxiosRequestConfig, ResponseType } from 'axios';

import { httpError } from './httpError';

// The native proxies' words for a body they could not read; shown in the page's language
// through `nativeText`.
export const UNREADABLE_ANSWER = 'Không đọc được phản hồi';

// The failure of a request whose 2xx body is not the answer. It carries the response, as
// a failing status does, so a caller can still see what came.
export function unreadableAnswer(
  config: InternalAxiosRequestConfig,
  data: unknown,
  status: number,
): AxiosError {
  return httpError(UNREADABLE_ANSWER, config, data, status);
}

// A caller's own check found JSON of another shape than its answer.
export function answerOfAnotherShape(): Error {
  return new Error(UNREADABLE_ANSWER);
}

// Every request of the page that names no response type reads JSON.
export function expectsJson(responseType: ResponseType | undefined): boolean {
  return responseType === undefined || responseType === 'json';
}

// Whether a body handed back for a JSON request is JSON or nothing at all. Axios leaves a
// body that does not parse as its text with its default response type, and the general
// proxy hands a body that is not text on as bytes; an empty body stays a success here,
// since only the caller knows whether it expects an answer.
export function isJsonOrNothing(data: unknown): boolean {
  if (typeof data === 'string') return data === '';
  if (data instanceof ArrayBuffer || ArrayBuffer.isView(data)) return false;
  return !(typeof Blob !== 'undefined' && data instanceof Blob);
}
