// What a request body becomes on its way to a native proxy: JSON where it can be read
// as JSON; forms and files are not carried.
export function normalizeBody(body: unknown): unknown {
  if (body === null || body === undefined || body === '') return null;
  if (typeof body === 'string') {
    try {
      return JSON.parse(body);
    } catch {
      return body;
    }
  }
  if (typeof FormData !== 'undefined' && body instanceof FormData) return null;
  if (typeof Blob !== 'undefined' && body instanceof Blob) return null;
  return body;
}

type HeaderBag = { get?: (name: string) => unknown } | Record<string, unknown> | undefined | null;

// One header's text: "" when missing or not a text.
export function headerText(headers: HeaderBag, name: string): string {
  if (!headers) return '';
  const lookup = (headers as { get?: unknown }).get;
  const value =
    typeof lookup === 'function'
      ? (lookup as (n: string) => unknown).call(headers, name)
      : ((headers as Record<string, unknown>)[name] ??
        (headers as Record<string, unknown>)[name.toLowerCase()]);
  return typeof value === 'string' ? value : '';
}

// The bearer token of an Authorization header, without its scheme word; null when empty.
export function bearerToken(authorization: string): string | null {
  const token = authorization.replace(/^bearer /i, '').trim();
  return token === '' ? null : token;
}

export function decodeBase64(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
