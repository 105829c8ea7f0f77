// Keeps the chart smooth on a slow renderer: when a second of frames runs below 20 per
// second with particles, the population shrinks by a quarter (never below the
// minimum); on a renderer with room to spare it grows back towards what the window asks.
import { MIN_PARTICLES } from './particleSystem';

const WINDOW_MS = 1000;
const SLOW_FRAME_MS = 50;
const ROOMY_FRAME_MS = 25;
// Longer gaps are pauses (a hidden page, an idle map), not slow frames.
const PAUSE_MS = 500;

export class FrameBudget {
  cap = Infinity;
  private spent = 0;
  private frames = 0;

  // One frame `ms` after the previous one with `count` particles; returns the cap.
  frame(ms: number, count: number): number {
    if (!(ms > 0) || ms > PAUSE_MS) return this.cap;
    this.spent += ms;
    this.frames += 1;
    if (this.spent < WINDOW_MS) return this.cap;
    const mean = this.spent / this.frames;
    this.spent = 0;
    this.frames = 0;
    if (mean > SLOW_FRAME_MS && count > MIN_PARTICLES) {
      this.cap = Math.max(MIN_PARTICLES, Math.round(count * 0.75));
    } else if (mean < ROOMY_FRAME_MS && Number.isFinite(this.cap)) {
      this.cap = Math.round(this.cap * 1.1);
    }
    return this.cap;
  }
}
