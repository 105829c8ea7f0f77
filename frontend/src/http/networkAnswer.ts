// Only a 2xx is the peer's answer. The native proxies follow no redirect, so a harbour
// portal's 302, 303 or 307, mostly with an empty body, reaches the page as it came. It
// says nothing of the peer, only that the network in front turned the request away: the
// request has failed as one that could not reach its peer, so nothing is reported done,
// what is shown stays, and the caller asks again once the link is back.
import type { AxiosError, InternalAxiosRequestConfig } from 'axios';

import { httpError } from './httpError';

export function isAnswerStatus(status: number): boolean {
  return status >= 200 && status <= 299;
}

// The failure of a request the network answered, in the words its proxy has for a peer
// it cannot reach (the Vietnamese ones, shown in the page's language through
// `nativeText`). The body stays out: it is the network's, and a message in it must never
// be shown as the peer's.
export function networkAnswer(words: string, config: InternalAxiosRequestConfig, status: number): AxiosError {
  return httpError(words, config, null, status);
}
