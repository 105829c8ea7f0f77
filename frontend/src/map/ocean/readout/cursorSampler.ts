// Samples under the mouse, at most one request every 120 ms: the newest position wins,
// an older request is aborted, and a resting cursor is sampled again 250 ms after the
// day, depth or layers change.
export const SAMPLE_INTERVAL_MS = 120;
export const RESAMPLE_DELAY_MS = 250;

export interface LngLat {
  lng: number;
  lat: number;
}

export class CursorSampler<A> {
  private position: LngLat | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private controller: AbortController | null = null;
  private lastStart = -Infinity;

  constructor(
    private readonly sample: (at: LngLat, signal: AbortSignal) => Promise<A>,
    private readonly onAnswer: (answer: A, at: LngLat) => void,
    private readonly now: () => number = () => Date.now(),
    private readonly onFailure: (at: LngLat) => void = () => undefined,
  ) {}

  move(at: LngLat): void {
    this.position = at;
    if (this.timer !== null) return;
    const wait = Math.max(0, SAMPLE_INTERVAL_MS - (this.now() - this.lastStart));
    this.timer = setTimeout(() => this.fire(), wait);
  }

  // The view changed under a resting cursor.
  resample(): void {
    if (!this.position) return;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => this.fire(), RESAMPLE_DELAY_MS);
  }

  out(): void {
    this.position = null;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.controller?.abort();
    this.controller = null;
  }

  private fire(): void {
    this.timer = null;
    const at = this.position;
    if (!at) return;
    this.controller?.abort();
    const controller = new AbortController();
    this.controller = controller;
    this.lastStart = this.now();
    this.sample(at, controller.signal).then(
      (answer) => {
        if (!controller.signal.aborted) this.onAnswer(answer, at);
      },
      () => {
        if (!controller.signal.aborted) this.onFailure(at);
      },
    );
  }
}
