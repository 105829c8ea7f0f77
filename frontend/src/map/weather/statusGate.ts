// The gate between the chart and the weather engine: loading until the engine reports
// itself ready, unavailable when it did not within 8 s or the keys could not be had;
// while unavailable it tries again after 30 s, 60 s, 120 s, then every 300 s. A manual
// retry starts the 8 s window and the back-off sequence over.
import { retryDelay } from '../../http/retryDelay';
import { type WeatherEngineState, useWeatherStatus } from './weatherStatus';

export const READY_WINDOW_MS = 8000;

export interface GateActions {
  // Whether keys are at hand.
  haveKeys(): boolean;
  // Fetches the keys; resolves true when they arrived.
  fetchKeys(): Promise<boolean>;
  // Creates the engine again (a new attempt).
  recreate(): void;
}

export class StatusGate {
  private window: ReturnType<typeof setTimeout> | null = null;
  private retry: ReturnType<typeof setTimeout> | null = null;
  private step = 0;
  private ready = false;
  private stopped = false;

  constructor(private readonly actions: GateActions) {}

  start(): void {
    this.set('loading');
    this.openWindow();
    void this.attempt();
  }

  // The engine reported itself ready.
  markReady(): void {
    if (this.stopped) return;
    this.ready = true;
    this.step = 0;
    this.clear();
    this.set('ready');
  }

  manualRetry(): void {
    if (this.stopped) return;
    useWeatherStatus.setState((s) => ({ retries: s.retries + 1 }));
    this.step = 0;
    this.clear();
    if (this.ready) return;
    this.set('loading');
    this.openWindow();
    void this.attempt();
  }

  stop(): void {
    this.stopped = true;
    this.clear();
    this.set('off');
  }

  private async attempt(): Promise<void> {
    if (this.actions.haveKeys()) {
      this.actions.recreate();
      return;
    }
    const arrived = await this.actions.fetchKeys().catch(() => false);
    if (this.stopped || this.ready) return;
    if (arrived) this.actions.recreate();
    else this.becomeUnavailable();
  }

  private openWindow(): void {
    if (this.window) clearTimeout(this.window);
    this.window = setTimeout(() => {
      this.window = null;
      if (!this.ready) this.becomeUnavailable();
    }, READY_WINDOW_MS);
  }

  private becomeUnavailable(): void {
    if (this.stopped || this.ready) return;
    if (this.window) clearTimeout(this.window);
    this.window = null;
    this.set('unavailable');
    if (this.retry) return;
    this.step += 1;
    const delay = retryDelay(this.step);
    this.retry = setTimeout(() => {
      this.retry = null;
      void this.attempt().then(() => {
        // Still nothing: the next step of the back-off.
        if (!this.ready && !this.stopped && !this.retry) this.becomeUnavailable();
      });
    }, delay);
  }

  private clear(): void {
    if (this.window) clearTimeout(this.window);
    if (this.retry) clearTimeout(this.retry);
    this.window = null;
    this.retry = null;
  }

  private set(status: WeatherEngineState): void {
    const settled =
      status === 'off'
        ? false
        : useWeatherStatus.getState().settled || status === 'ready' || status === 'unavailable';
    useWeatherStatus.setState({ status, settled });
  }
}
