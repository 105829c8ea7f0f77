// The page protocols behind the offline style: the basemap archive, read from the
// page's own files and sliced in memory, and the glyph ranges.
import maplibregl from 'maplibre-gl';
import { PMTiles, Protocol, type RangeResponse, type Source } from 'pmtiles';

import archiveUrl from '../../../geodata/offline-basemap.pmtiles?url';

export const ARCHIVE_KEY = 'pelora-offline-basemap';
export const GLYPH_PROTOCOL = 'pelora-glyphs';

const glyphFiles = import.meta.glob('../../../geodata/glyphs/*.pbf', {
  query: '?url',
  import: 'default',
  eager: true,
}) as Record<string, string>;

// Range name ("0-255") → file address.
export const GLYPH_URLS: Record<string, string> = Object.fromEntries(
  Object.entries(glyphFiles).map(([path, url]) => [
    path.slice(path.lastIndexOf('/') + 1, -'.pbf'.length),
    url,
  ]),
);

// The whole archive fetched once, on the first read; a failure is forgotten so that
// the next read tries again.
export class WholeFileSource implements Source {
  private bytes: Promise<ArrayBuffer> | null = null;

  constructor(
    private readonly key: string,
    private readonly url: string,
    private readonly fetchImpl: typeof fetch = (...args) => fetch(...args),
  ) {}

  getKey(): string {
    return this.key;
  }

  private load(): Promise<ArrayBuffer> {
    this.bytes ??= this.fetchImpl(this.url).then(async (response) => {
      if (!response.ok) throw new Error(`offline basemap: HTTP ${response.status}`);
      return response.arrayBuffer();
    });
    this.bytes.catch(() => {
      this.bytes = null;
    });
    return this.bytes;
  }

  async getBytes(offset: number, length: number): Promise<RangeResponse> {
    const all = await this.load();
    return { data: all.slice(offset, offset + length) };
  }
}

export async function loadGlyphs(
  url: string,
  signal: AbortSignal | undefined,
  fetchImpl: typeof fetch = (...args) => fetch(...args),
): Promise<ArrayBuffer> {
  const range = url.slice(url.lastIndexOf('/') + 1);
  const file = GLYPH_URLS[range];
  if (!file) return new ArrayBuffer(0);
  const response = await fetchImpl(file, { signal });
  if (!response.ok) throw new Error(`offline glyphs ${range}: HTTP ${response.status}`);
  return response.arrayBuffer();
}

let registered = false;

export function registerPageProtocols(): void {
  if (registered) return;
  registered = true;
  const protocol = new Protocol();
  protocol.add(new PMTiles(new WholeFileSource(ARCHIVE_KEY, archiveUrl)));
  maplibregl.addProtocol('pmtiles', protocol.tile);
  maplibregl.addProtocol(GLYPH_PROTOCOL, async (params, abort) => ({
    data: await loadGlyphs(params.url, abort.signal),
  }));
}
