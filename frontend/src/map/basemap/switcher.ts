// Online or offline basemap: the online style while its service answers, the offline
// chart when it does not, and a probe with back-off to come back.
import type { Map as MapLibreMap, StyleSpecification } from 'maplibre-gl';

import { retryDelay } from '../../http/retryDelay';

export const STYLE_TIMEOUT_MS = 8000;
export const PROBE_TIMEOUT_MS = 6000;
export const PROBE_TRUST_MS = 20_000;
export const REPEATED_FAILURE_MS = 300_000;

export type BasemapMode = 'online' | 'offline';

export interface SwitcherDeps {
  offlineStyle: () => StyleSpecification;
  fetchImpl?: typeof fetch;
  now?: () => number;
  window?: Pick<Window, 'addEventListener' | 'removeEventListener'>;
}

// The link is back only when the style service itself answers: behind a harbour's sign-in
// page or a proxy every address answers 200, and a chart switched to a page would flash
// blank and switch back, or stay online with every tile failing. A style document of
// version 8 names its sources and its layers.
export function isStyleDocument(value: unknown): boolean {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const { version, sources, layers } = value as Record<string, unknown>;
  return (
    version === 8 &&
    typeof sources === 'object' &&
    sources !== null &&
    !Array.isArray(sources) &&
    Array.isArray(layers)
  );
}

export class BasemapSwitcher {
  mode: BasemapMode;
  styleLoaded = false;
  onlineSources = new Set<string>();
  failures = 0;
  lastOnlineAt: number;
  lastProbeOkAt = 0;
  private probing: Promise<boolean> | null = null;
  private styleTimer: ReturnType<typeof setTimeout> | null = null;
  private retryTimer: ReturnType<typeof setTimeout> | null = null;
  private removed = false;
  private readonly fetchImpl: typeof fetch;
  private readonly now: () => number;
  private readonly win: Pick<Window, 'addEventListener' | 'removeEventListener'>;

  constructor(
    private readonly map: MapLibreMap,
    private readonly onlineUrl: string,
    initial: BasemapMode,
    private readonly deps: SwitcherDeps,
  ) {
    this.mode = initial;
    this.fetchImpl = deps.fetchImpl ?? ((...args) => fetch(...args));
    this.now = deps.now ?? Date.now;
    this.win = deps.window ?? window;
    this.lastOnlineAt = this.now();

    map.on('style.load', this.onStyleLoad);
    map.on('error', this.onError);
    map.on('remove', this.stop);
    this.win.addEventListener('online', this.onBrowserOnline);
    this.win.addEventListener('offline', this.onBrowserOffline);
    if (initial === 'online') this.startStyleTimer();
    else this.scheduleRetry();
  }

  probe(): Promise<boolean> {
    if (this.lastProbeOkAt && this.now() - this.lastProbeOkAt < PROBE_TRUST_MS) return Promise.resolve(true);
    this.probing ??= (async () => {
      const abort = new AbortController();
      const timer = setTimeout(() => abort.abort(), PROBE_TIMEOUT_MS);
      try {
        const response = await this.fetchImpl(this.onlineUrl, { cache: 'no-store', signal: abort.signal });
        const ok = response.ok && isStyleDocument(JSON.parse(await response.text()));
        if (ok) this.lastProbeOkAt = this.now();
        return ok;
      } catch {
        return false;
      } finally {
        clearTimeout(timer);
        this.probing = null;
      }
    })();
    return this.probing;
  }

  switchTo(mode: BasemapMode, reason: string): void {
    if (this.removed || mode === this.mode) return;
    this.clearTimers();
    this.mode = mode;
    this.styleLoaded = false;
    console.info(`[map] ${mode} basemap (${reason})`);
    if (mode === 'online') {
      this.lastOnlineAt = this.now();
      this.map.setStyle(this.onlineUrl, { diff: false });
      this.startStyleTimer();
    } else {
      this.failures = this.now() - this.lastOnlineAt < REPEATED_FAILURE_MS ? this.failures + 1 : 1;
      this.lastProbeOkAt = 0;
      this.map.setStyle(this.deps.offlineStyle(), { diff: false });
      this.scheduleRetry();
    }
  }

  private startStyleTimer(): void {
    this.styleTimer = setTimeout(() => {
      this.styleTimer = null;
      if (this.mode === 'online' && !this.styleLoaded) this.switchTo('offline', 'online style timed out');
    }, STYLE_TIMEOUT_MS);
  }

  private scheduleRetry(): void {
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      void this.retry();
    }, retryDelay(this.failures));
  }

  private async retry(): Promise<void> {
    if (this.removed || this.mode !== 'offline') return;
    const ok = await this.probe();
    if (this.removed || this.mode !== 'offline') return;
    if (ok) this.switchTo('online', 'network back');
    else this.scheduleRetry();
  }

  private clearTimers(): void {
    if (this.styleTimer !== null) clearTimeout(this.styleTimer);
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.styleTimer = this.retryTimer = null;
  }

  private onStyleLoad = (): void => {
    this.styleLoaded = true;
    if (this.styleTimer !== null) clearTimeout(this.styleTimer);
    this.styleTimer = null;
    if (this.mode === 'online') this.onlineSources = new Set(Object.keys(this.map.getStyle()?.sources ?? {}));
  };

  private onError = (event: { sourceId?: string }): void => {
    if (this.mode !== 'online') return;
    if (!this.styleLoaded) {
      if (!event.sourceId) this.switchTo('offline', 'online style failed');
      return;
    }
    if (!event.sourceId || !this.onlineSources.has(event.sourceId)) return;
    void this.probe().then((ok) => {
      if (!ok && this.mode === 'online') this.switchTo('offline', 'online tiles failed');
    });
  };

  private onBrowserOnline = (): void => {
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.retryTimer = null;
    void this.retry();
  };

  private onBrowserOffline = (): void => {
    if (this.mode !== 'online') return;
    void this.probe().then((ok) => {
      if (!ok) this.switchTo('offline', 'system offline');
    });
  };

  stop = (): void => {
    this.removed = true;
    this.clearTimers();
    this.win.removeEventListener('online', this.onBrowserOnline);
    this.win.removeEventListener('offline', this.onBrowserOffline);
  };
}

export function startBasemapSwitcher(
  map: MapLibreMap,
  onlineUrl: string,
  initial: BasemapMode,
  deps: SwitcherDeps,
): BasemapSwitcher {
  return new BasemapSwitcher(map, onlineUrl, initial, deps);
}
