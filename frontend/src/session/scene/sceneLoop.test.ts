import { describe, expect, it, vi } from 'vitest';

import { startSceneLoop, type LoopClock, type SceneLoopOptions } from './sceneLoop';

// A hand-driven clock and page: frames run only when the test says so.
function harness({ reducedMotion = false } = {}) {
  let now = 0;
  let next = 1;
  const pending = new Map<number, (time: number) => void>();
  const clock: LoopClock = {
    now: () => now,
    requestFrame: (callback) => {
      pending.set(next, callback);
      return next++;
    },
    cancelFrame: (handle) => void pending.delete(handle),
  };
  const listeners = new Set<() => void>();
  const page = {
    hidden: false,
    addEventListener: (_: string, listener: () => void) => void listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => void listeners.delete(listener),
  };
  const options = {
    render: vi.fn<(seconds: number) => void>(),
    setScale: vi.fn<(scale: number) => void>(),
    onSlow: vi.fn<(medianMs: number) => void>(),
  };
  const loop = startSceneLoop({
    ...options,
    reducedMotion,
    clock,
    page: page as unknown as SceneLoopOptions['page'],
  });
  return {
    loop,
    options,
    page,
    listeners,
    pending: () => pending.size,
    advance: (ms: number) => void (now += ms),
    // Runs `count` frames, `interval` ms apart.
    frames(count: number, interval: number) {
      for (let i = 0; i < count; i++) {
        const [handle, callback] = [...pending][0] ?? [];
        if (!callback) return;
        pending.delete(handle);
        now += interval;
        callback(now);
      }
    },
    setHidden(hidden: boolean) {
      page.hidden = hidden;
      for (const listener of listeners) listener();
    },
  };
}

describe('the sign-in scene loop', () => {
  it('under reduced motion draws one still frame and never asks for another', () => {
    const h = harness({ reducedMotion: true });
    expect(h.options.render).toHaveBeenCalledTimes(1);
    expect(h.pending()).toBe(0);
    h.loop.redraw();
    expect(h.options.render).toHaveBeenCalledTimes(2);
    expect(h.options.render.mock.calls[1][0]).toBe(h.options.render.mock.calls[0][0]);
    expect(h.pending()).toBe(0);
  });

  it('stops animating when reduced motion is switched on, and starts again when it is off', () => {
    const h = harness();
    h.frames(3, 16);
    expect(h.options.render).toHaveBeenCalledTimes(3);
    h.loop.setReducedMotion(true);
    expect(h.pending()).toBe(0);
    expect(h.options.render).toHaveBeenCalledTimes(4);
    h.loop.setReducedMotion(false);
    expect(h.pending()).toBe(1);
  });

  it('draws nothing while the page is hidden and carries on when it is shown', () => {
    const h = harness();
    h.frames(2, 16);
    h.setHidden(true);
    expect(h.pending()).toBe(0);
    h.setHidden(false);
    expect(h.pending()).toBe(1);
    h.frames(1, 60_000);
    // Time spent hidden is not scene time.
    expect(h.options.render.mock.lastCall?.[0]).toBeLessThan(1);
  });

  it.each([
    ['steady 60 fps', 16, 200, false],
    ['median above 140 ms', 150, 20, true],
    ['fewer than six frames in 3 s', 700, 6, true],
  ])('%s: gives way to the still picture = %s', (_name, interval, count, slow) => {
    const h = harness();
    h.frames(count, interval);
    expect(h.options.onSlow).toHaveBeenCalledTimes(slow ? 1 : 0);
    expect(h.pending()).toBe(slow ? 0 : 1);
  });

  it('does not count the first frame, which compiles the shaders, against the machine', () => {
    const h = harness();
    h.options.render.mockImplementationOnce(() => h.advance(2800));
    h.frames(200, 16);
    expect(h.options.onSlow).not.toHaveBeenCalled();
  });

  it('lowers the drawing scale when frames are slow and raises it again when they are fast', () => {
    const h = harness();
    h.frames(40, 30);
    expect(h.options.setScale).toHaveBeenCalledTimes(1);
    expect(h.options.setScale.mock.lastCall?.[0]).toBeCloseTo(0.85);
    h.frames(200, 12);
    expect(h.options.setScale.mock.lastCall?.[0]).toBe(1);
  });

  it('stop cancels the next frame and forgets the page', () => {
    const h = harness();
    h.frames(1, 16);
    h.loop.stop();
    expect(h.pending()).toBe(0);
    expect(h.listeners.size).toBe(0);
    h.loop.redraw();
    expect(h.options.render).toHaveBeenCalledTimes(1);
  });
});
