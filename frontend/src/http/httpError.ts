// The failure of a request the peer answered: its message, with the response kept as axios
// keeps one, so a caller reads the status and the body as from any failing status.
import { AxiosError, type AxiosResponse, type InternalAxiosRequestConfig } from 'axios';

export function httpError(
  message: string,
  config: InternalAxiosRequestConfig,
  data: unknown,
  status: number,
): AxiosError {
  return new AxiosError(message, AxiosError.ERR_BAD_RESPONSE, config, null, {
    data,
    status,
    statusText: String(status),
    headers: {},
    config,
  } as AxiosResponse);
}
