// The particles themselves: where they are, how old, how long they live and their
// last 16 recorded positions, all in arrays allocated once for the largest population,
// so a frame allocates nothing.
import { flowAt, worldSize, type FlowField } from './flowField';

export const MAX_PARTICLES = 8192;
export const MIN_PARTICLES = 64;
export const TRAIL_SLOTS = 16;
export const RECORD_INTERVAL = 0.075;
export const FADE_IN = 0.35;
export const FADE_OUT = 0.45;
export const FRAME_STEP_CAP = 0.05;
// Steps stay exact in 32-bit floats on the graphics card; a multiple of the slot count,
// so the slot of a step does not jump at the wrap.
export const STEP_WRAP = 16 * 65_536;
const AREA_PER_PARTICLE = [900, 620, 420, 290, 200];
const SPEED_FACTOR = 60;
const LIFE_MIN = 2.5;
const LIFE_MAX = 5;
const WAITING_LIFE = 0.5;
const VIEW_MARGIN = 0.02;

export const WAITING = 0;
export const ALIVE = 1;
export const LEAVING = 2;

export interface ViewRect {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export function particleCount(width: number, height: number, density: number): number {
  const level = Math.min(5, Math.max(1, Math.round(Number.isFinite(density) ? density : 3)));
  const n = Math.round((Math.max(0, width) * Math.max(0, height)) / AREA_PER_PARTICLE[level - 1]);
  return Math.min(MAX_PARTICLES, Math.max(MIN_PARTICLES, n));
}

export class ParticleSystem {
  readonly x = new Float64Array(MAX_PARTICLES);
  readonly y = new Float64Array(MAX_PARTICLES);
  readonly age = new Float32Array(MAX_PARTICLES);
  readonly life = new Float32Array(MAX_PARTICLES);
  readonly birth = new Float64Array(MAX_PARTICLES);
  readonly speed = new Float32Array(MAX_PARTICLES);
  readonly state = new Uint8Array(MAX_PARTICLES);
  // Trail positions relative to the local frame, in pixels: slot-major, (x, y) pairs.
  readonly ring = new Float32Array(TRAIL_SLOTS * MAX_PARTICLES * 2);
  // Per particle: x, y (local frame), alpha, birth step.
  readonly heads = new Float32Array(MAX_PARTICLES * 4);
  count = 0;
  step = 0;
  clock = 0;
  // The local frame: normalised position = origin + scale × stored value.
  originX = 0.5;
  originY = 0.5;
  scale = 1 / 512;
  field: FlowField | null = null;
  private readonly flow = new Float64Array(2);

  constructor(private readonly random: () => number = Math.random) {}

  spawn(i: number, rect: ViewRect): void {
    this.x[i] = rect.x0 + this.random() * (rect.x1 - rect.x0);
    this.y[i] = rect.y0 + this.random() * (rect.y1 - rect.y0);
    this.age[i] = 0;
    this.life[i] = LIFE_MIN + this.random() * (LIFE_MAX - LIFE_MIN);
    this.birth[i] = this.step + 1;
    if (this.field && flowAt(this.field, this.x[i], this.y[i], this.flow)) {
      this.state[i] = ALIVE;
      this.speed[i] = Math.hypot(this.flow[0], this.flow[1]);
    } else {
      this.state[i] = WAITING;
      this.speed[i] = 0;
    }
  }

  // A fresh population over the view.
  populate(count: number, rect: ViewRect): void {
    this.count = Math.min(MAX_PARTICLES, Math.max(0, count));
    for (let i = 0; i < this.count; i++) this.spawn(i, rect);
  }

  // New particles wait a moment before they show, so a resize does not flash.
  resize(count: number, rect: ViewRect): void {
    const next = Math.min(MAX_PARTICLES, Math.max(0, count));
    for (let i = this.count; i < next; i++) {
      this.spawn(i, rect);
      this.state[i] = WAITING;
      this.life[i] = this.random() * WAITING_LIFE;
    }
    this.count = next;
  }

  // Every life shortened so the whole population renews within a few seconds.
  reshuffle(): void {
    for (let i = 0; i < this.count; i++) {
      const extra = this.state[i] === WAITING ? this.random() * WAITING_LIFE : FADE_OUT + this.random();
      this.life[i] = Math.min(this.life[i], this.age[i] + extra);
    }
  }

  // After a new field: particles that found no flow get another chance soon.
  hurryWaiting(): void {
    for (let i = 0; i < this.count; i++)
      if (this.state[i] === WAITING)
        this.life[i] = Math.min(this.life[i], this.age[i] + this.random() * WAITING_LIFE);
  }

  simulate(dt: number, zoom: number, rect: ViewRect): void {
    const advance = (SPEED_FACTOR * dt) / worldSize(zoom);
    const mx = (rect.x1 - rect.x0) * VIEW_MARGIN;
    const my = (rect.y1 - rect.y0) * VIEW_MARGIN;
    const field = this.field;
    for (let i = 0; i < this.count; i++) {
      this.age[i] += dt;
      if (this.age[i] >= this.life[i]) {
        this.spawn(i, rect);
        continue;
      }
      if (this.state[i] !== ALIVE) continue;
      if (!field || !flowAt(field, this.x[i], this.y[i], this.flow)) {
        this.state[i] = LEAVING;
        this.life[i] = Math.min(this.life[i], this.age[i] + FADE_OUT);
        continue;
      }
      const u = this.flow[0];
      const v = this.flow[1];
      const s = Math.hypot(u, v);
      const k = s > 1e-6 ? advance / Math.sqrt(s) : 0;
      this.x[i] += u * k;
      this.y[i] -= v * k;
      this.speed[i] = s;
      if (
        this.x[i] < rect.x0 - mx ||
        this.x[i] > rect.x1 + mx ||
        this.y[i] < rect.y0 - my ||
        this.y[i] > rect.y1 + my
      )
        this.spawn(i, rect);
    }
  }

  // Moves the clock on; returns the ring slot just recorded, or -1.
  tick(dt: number): number {
    this.clock += dt;
    if (this.clock < RECORD_INTERVAL) return -1;
    this.clock = Math.min(this.clock - RECORD_INTERVAL, RECORD_INTERVAL);
    this.step += 1;
    if (this.step >= STEP_WRAP) {
      this.step -= STEP_WRAP;
      for (let i = 0; i < MAX_PARTICLES; i++) this.birth[i] -= STEP_WRAP;
    }
    const slot = this.step % TRAIL_SLOTS;
    const base = slot * MAX_PARTICLES * 2;
    for (let i = 0; i < this.count; i++) {
      this.ring[base + 2 * i] = (this.x[i] - this.originX) / this.scale;
      this.ring[base + 2 * i + 1] = (this.y[i] - this.originY) / this.scale;
    }
    return slot;
  }

  // One frame: simulate with a capped step, record a trail position when due and fill
  // the heads. Returns the slot recorded, or -1.
  frame(dt: number, zoom: number, rect: ViewRect): number {
    const step = Math.min(Math.max(dt, 0), FRAME_STEP_CAP);
    this.simulate(step, zoom, rect);
    const slot = this.tick(step);
    this.fillHeads();
    return slot;
  }

  alpha(i: number): number {
    if (this.state[i] === WAITING) return 0;
    const a = Math.min(this.age[i] / FADE_IN, (this.life[i] - this.age[i]) / FADE_OUT);
    return Math.min(1, Math.max(0, a));
  }

  fillHeads(): void {
    for (let i = 0; i < this.count; i++) {
      this.heads[4 * i] = (this.x[i] - this.originX) / this.scale;
      this.heads[4 * i + 1] = (this.y[i] - this.originY) / this.scale;
      this.heads[4 * i + 2] = this.alpha(i);
      this.heads[4 * i + 3] = this.birth[i];
    }
  }

  // Moves the local frame (centre of the view, pixels at the rounded zoom) and every
  // stored trail position with it, so 32-bit positions stay precise when zoomed in.
  rebase(originX: number, originY: number, zoom: number): void {
    const scale = 1 / worldSize(Math.round(zoom));
    const ratio = this.scale / scale;
    const dx = (this.originX - originX) / scale;
    const dy = (this.originY - originY) / scale;
    for (let k = 0; k < this.ring.length; k += 2) {
      this.ring[k] = this.ring[k] * ratio + dx;
      this.ring[k + 1] = this.ring[k + 1] * ratio + dy;
    }
    this.originX = originX;
    this.originY = originY;
    this.scale = scale;
  }
}
