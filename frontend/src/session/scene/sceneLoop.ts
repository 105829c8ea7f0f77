// The frame loop of the sign-in scene, apart from any drawing so that its rules can be
// checked without a GPU: one still frame under reduced motion, no frames while the page
// is hidden, a way out when the machine cannot keep up, and a drawing scale that
// follows the frame rate.

export interface LoopClock {
  now(): number;
  requestFrame(callback: (time: number) => void): number;
  cancelFrame(handle: number): void;
}

export interface SceneLoopOptions {
  // Draws one frame of the picture at `seconds` of its own time.
  render(seconds: number): void;
  // The fraction of the full drawing resolution to use from now on.
  setScale(scale: number): void;
  // The machine is too slow for the scene: it should give way to the still picture.
  onSlow(medianMs: number): void;
  reducedMotion: boolean;
  clock?: LoopClock;
  page?: Pick<Document, 'hidden' | 'addEventListener' | 'removeEventListener'>;
}

export interface SceneLoop {
  // Draws again at once (after a resize), also when the picture does not move.
  redraw(): void;
  setReducedMotion(reduced: boolean): void;
  // Pauses until `resume` (a lost drawing context).
  pause(): void;
  resume(): void;
  stop(): void;
}

// The first frames decide whether the scene may stay.
export const PROBE_MIN_MS = 2500;
export const PROBE_MAX_MS = 3000;
export const PROBE_MIN_FRAMES = 6;
export const SLOW_FRAME_MS = 140;

// The drawing scale steps down below ~40 frames per second and back up above ~55.
const SCALE_WINDOW_MS = 1000;
const SCALE_DOWN_MS = 25;
const SCALE_UP_MS = 18;
const MIN_SCALE = 0.5;
// The picture that reduced motion shows: the sun glitter and the stars at a settled moment.
const STILL_SECONDS = 12;

const browserClock: LoopClock = {
  now: () => performance.now(),
  requestFrame: (callback) => window.requestAnimationFrame(callback),
  cancelFrame: (handle) => window.cancelAnimationFrame(handle),
};

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export function startSceneLoop(options: SceneLoopOptions): SceneLoop {
  const clock = options.clock ?? browserClock;
  const page = options.page ?? document;
  let reduced = options.reducedMotion;
  let paused = false;
  let stopped = false;
  let handle: number | null = null;
  // Scene time runs only while frames are drawn, so a pause does not make it jump.
  let sceneSeconds = 0;
  let lastFrame: number | null = null;
  // The probe of the first seconds; null once it has decided.
  let probe: { start: number; intervals: number[] } | null = { start: -1, intervals: [] };
  let scale = 1;
  let windowStart: number | null = null;
  let windowIntervals: number[] = [];

  const running = () => !stopped && !paused && !reduced && !page.hidden;

  const schedule = () => {
    if (handle === null && running()) handle = clock.requestFrame(frame);
  };

  const unschedule = () => {
    if (handle !== null) clock.cancelFrame(handle);
    handle = null;
    lastFrame = null;
    // Frames around a gap say nothing about the machine: the probe starts over.
    if (probe) probe = { start: -1, intervals: [] };
    windowStart = null;
    windowIntervals = [];
  };

  const judge = (now: number): boolean => {
    if (!probe || probe.start < 0) return true;
    const elapsed = now - probe.start;
    const enough = probe.intervals.length >= PROBE_MIN_FRAMES;
    if ((elapsed >= PROBE_MIN_MS && enough) || elapsed >= PROBE_MAX_MS) {
      const value = enough ? median(probe.intervals) : Infinity;
      probe = null;
      if (value > SLOW_FRAME_MS) {
        stopped = true;
        options.onSlow(value);
        return false;
      }
    }
    return true;
  };

  const adapt = (now: number, interval: number) => {
    windowStart ??= now;
    windowIntervals.push(interval);
    if (now - windowStart < SCALE_WINDOW_MS) return;
    const average = windowIntervals.reduce((sum, value) => sum + value, 0) / windowIntervals.length;
    windowStart = now;
    windowIntervals = [];
    const next =
      average > SCALE_DOWN_MS
        ? Math.max(MIN_SCALE, scale - 0.15)
        : average < SCALE_UP_MS
          ? Math.min(1, scale + 0.1)
          : scale;
    if (next !== scale) {
      scale = next;
      options.setScale(scale);
    }
  };

  function frame() {
    handle = null;
    if (!running()) return;
    const now = clock.now();
    if (lastFrame !== null) {
      const interval = now - lastFrame;
      sceneSeconds += Math.min(interval, 100) / 1000;
      probe?.intervals.push(interval);
      adapt(now, interval);
    }
    if (!judge(now)) return;
    options.render(sceneSeconds);
    // The first frame also compiles the shaders: the probe times the frames after it.
    lastFrame = lastFrame === null ? clock.now() : now;
    if (probe && probe.start < 0) probe.start = lastFrame;
    schedule();
  }

  const drawStill = () => {
    if (!stopped) options.render(STILL_SECONDS);
  };

  const onVisibility = () => {
    if (page.hidden) unschedule();
    else schedule();
  };
  page.addEventListener('visibilitychange', onVisibility);

  if (reduced) drawStill();
  else schedule();

  return {
    redraw() {
      if (stopped || paused) return;
      if (reduced) drawStill();
      else options.render(sceneSeconds);
    },
    setReducedMotion(value) {
      if (value === reduced) return;
      reduced = value;
      if (reduced) {
        unschedule();
        drawStill();
      } else schedule();
    },
    pause() {
      paused = true;
      unschedule();
    },
    resume() {
      paused = false;
      if (reduced) drawStill();
      else schedule();
    },
    stop() {
      stopped = true;
      unschedule();
      page.removeEventListener('visibilitychange', onVisibility);
    },
  };
}
