// Depth profiles under the cursor: keyed by grid cell so small mouse moves reuse one,
// asked for 220 ms after the cell settles, cached, and left alone for five minutes once
// the host answered three times in a row without one.
import type { DepthProfile } from '../types';

export const PROFILE_DELAY_MS = 220;
export const COOL_DOWN_MS = 5 * 60_000;
export const MISSES_BEFORE_COOL_DOWN = 3;
export const PROFILE_CACHE_SIZE = 400;

export interface ProfileRequest {
  layerId: string;
  day: string | null;
  lat: number;
  lon: number;
  resolutionKm: number;
}

export function profileKey(request: ProfileRequest): string {
  const cell = Math.max(0.01, (Number.isFinite(request.resolutionKm) ? request.resolutionKm : 0) / 111.32);
  return [
    request.layerId,
    request.day ?? '',
    Math.round(request.lat / cell),
    Math.round(request.lon / cell),
  ].join('|');
}

export function hasProfile(profile: DepthProfile | null | undefined): profile is DepthProfile {
  return !!profile && profile.values.some((v) => typeof v === 'number' && Number.isFinite(v));
}

export interface ProfileState {
  key: string | null;
  profile: DepthProfile | null;
  loading: boolean;
}

export type ProfileFetch = (
  layerId: string,
  lat: number,
  lon: number,
  day: string | null,
  signal: AbortSignal,
) => Promise<DepthProfile | null>;

export class ProfileSource {
  private readonly cache = new Map<string, DepthProfile | null>();
  private misses = 0;
  private coolUntil = -Infinity;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private controller: AbortController | null = null;
  private wanted: string | null = null;
  state: ProfileState = { key: null, profile: null, loading: false };

  constructor(
    private readonly fetch: ProfileFetch,
    private readonly onChange: (state: ProfileState) => void,
    private readonly now: () => number = () => Date.now(),
  ) {}

  private set(state: ProfileState): void {
    this.state = state;
    this.onChange(state);
  }

  private cancel(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.controller?.abort();
    this.controller = null;
  }

  want(request: ProfileRequest | null): void {
    const key = request ? profileKey(request) : null;
    if (key === this.wanted) return;
    this.wanted = key;
    this.cancel();
    if (!request || !key) {
      this.set({ key: null, profile: null, loading: false });
      return;
    }
    if (this.cache.has(key)) {
      this.set({ key, profile: this.cache.get(key) ?? null, loading: false });
      return;
    }
    if (this.now() < this.coolUntil) {
      this.set({ key, profile: null, loading: false });
      return;
    }
    this.set({ key, profile: null, loading: true });
    this.timer = setTimeout(() => this.load(key, request), PROFILE_DELAY_MS);
  }

  private load(key: string, request: ProfileRequest): void {
    this.timer = null;
    const controller = new AbortController();
    this.controller = controller;
    this.fetch(request.layerId, request.lat, request.lon, request.day, controller.signal).then(
      (answer) => {
        if (controller.signal.aborted) return;
        this.controller = null;
        this.remember(key, answer);
        if (hasProfile(answer)) {
          this.misses = 0;
        } else if (++this.misses >= MISSES_BEFORE_COOL_DOWN) {
          this.misses = 0;
          this.coolUntil = this.now() + COOL_DOWN_MS;
        }
        if (this.wanted === key) this.set({ key, profile: answer, loading: false });
      },
      () => {
        // A failure shows nothing and does not count as a miss.
        if (controller.signal.aborted) return;
        this.controller = null;
        if (this.wanted === key) this.set({ key, profile: null, loading: false });
      },
    );
  }

  private remember(key: string, answer: DepthProfile | null): void {
    this.cache.delete(key);
    this.cache.set(key, answer);
    while (this.cache.size > PROFILE_CACHE_SIZE) this.cache.delete(this.cache.keys().next().value as string);
  }

  dispose(): void {
    this.cancel();
  }
}
