import { act, cleanup, render } from '@testing-library/react';
import { createRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const scene = vi.hoisted(() => ({
  create: vi.fn(),
  dispose: vi.fn(),
}));

// The scene module as the backdrop sees it; three.js itself never loads here.
vi.mock('./scene/oceanScene', () => ({ createOceanScene: scene.create }));

import { STILL_HERE_MS, watchPageLeaving } from '../app/pageLeaving';
import { OceanBackdrop, SCENE_DELAY_MS, STILL_ONLY_QUERY } from './OceanBackdrop';
import { pixelRatioCap, sceneLayout } from './scene/layout';
import { isSoftwareRenderer } from './scene/webglSupport';

let matching: string[] = [];
watchPageLeaving();

function mount() {
  const shell = createRef<HTMLDivElement>();
  const panel = createRef<HTMLDivElement>();
  const view = render(
    <div ref={shell}>
      <OceanBackdrop shellRef={shell} panelRef={panel} />
      <div ref={panel}>
        <input name="login" />
      </div>
    </div>,
  );
  const canvas = () => view.container.querySelector('canvas')!;
  return { ...view, canvas, shell };
}

// Lets the dynamic import and its `then` run.
async function settle() {
  for (let i = 0; i < 5; i++) await act(() => Promise.resolve());
}

beforeEach(() => {
  vi.useFakeTimers();
  matching = [];
  scene.create.mockReset().mockImplementation(() => scene.dispose);
  scene.dispose.mockReset();
  vi.stubGlobal('WebGL2RenderingContext', class {});
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: matching.includes(query),
    addEventListener() {},
    removeEventListener() {},
  }));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('the sign-in backdrop', () => {
  it('shows the form at once, asks for the scene only after the delay, and fades it in when drawn', async () => {
    const view = mount();
    expect(view.container.querySelector('input[name=login]')).not.toBeNull();
    expect(view.canvas().dataset.scene).toBe('waiting');
    await act(() => vi.advanceTimersByTimeAsync(SCENE_DELAY_MS - 1));
    expect(scene.create).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    await settle();
    expect(scene.create).toHaveBeenCalledTimes(1);
    const [canvas, signal, layout, onReady] = scene.create.mock.calls[0];
    expect(canvas).toBe(view.canvas());
    expect(view.canvas().dataset.scene).toBe('loading');
    // The layout function hands over the measured places, published for the still picture too.
    expect(layout()).toMatchObject({ width: window.innerWidth, height: window.innerHeight });
    expect(view.shell.current!.style.getPropertyValue('--vision-y')).toMatch(/^\d+px$/);
    act(() => onReady());
    expect(view.canvas().dataset.scene).toBe('ready');
    view.unmount();
    expect((signal as AbortSignal).aborted).toBe(true);
    expect(scene.dispose).toHaveBeenCalledTimes(1);
  });

  it('goes back to the still picture when the scene gives up', async () => {
    const view = mount();
    await act(() => vi.advanceTimersByTimeAsync(SCENE_DELAY_MS));
    await settle();
    act(() => scene.create.mock.calls[0][4]('slow'));
    expect(view.canvas().dataset.scene).toBe('still');
  });

  it.each([
    ['stays', false],
    ['is leaving (the reload after sign-in)', true],
  ])(
    'when the scene cannot load while the page %s, only a page that stays says so',
    async (_name, leaving) => {
      const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
      scene.create.mockImplementation(() => {
        throw new TypeError('Importing a module script failed.');
      });
      const view = mount();
      if (leaving) window.dispatchEvent(new Event('beforeunload'));
      await act(() => vi.advanceTimersByTimeAsync(SCENE_DELAY_MS));
      await settle();
      expect(warn).toHaveBeenCalledTimes(leaving ? 0 : 1);
      expect(view.canvas().dataset.scene).toBe(leaving ? 'loading' : 'still');
      // A replaced page goes no further; one that stayed after all says why its scene is missing.
      await act(() => vi.advanceTimersByTimeAsync(STILL_HERE_MS));
      expect(warn).toHaveBeenCalledTimes(1);
      expect(String(warn.mock.calls[0][1])).toMatch(/Importing a module script failed/);
      expect(view.canvas().dataset.scene).toBe('still');
      warn.mockRestore();
    },
  );

  it.each([
    ['a small window or a touch screen', () => void (matching = [STILL_ONLY_QUERY])],
    ['no WebGL 2 at all', () => vi.stubGlobal('WebGL2RenderingContext', undefined)],
  ])('with %s never loads the scene', async (_name, arrange) => {
    arrange();
    const view = mount();
    await act(() => vi.advanceTimersByTimeAsync(5 * SCENE_DELAY_MS));
    await settle();
    expect(scene.create).not.toHaveBeenCalled();
    expect(view.canvas().dataset.scene).toBe('still');
  });

  it('leaving the screen before the delay loads nothing', async () => {
    const view = mount();
    await act(() => vi.advanceTimersByTimeAsync(SCENE_DELAY_MS / 2));
    view.unmount();
    await act(() => vi.advanceTimersByTimeAsync(SCENE_DELAY_MS));
    await settle();
    expect(scene.create).not.toHaveBeenCalled();
  });
});

describe('the scene’s limits', () => {
  it.each([
    ['llvmpipe (LLVM 15.0.6, 256 bits)', true],
    ['Mesa softpipe', true],
    ['Google SwiftShader', true],
    ['Microsoft Basic Render Driver', true],
    ['Mesa Intel(R) UHD Graphics 620 (KBL GT2)', false],
    ['AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)', false],
  ])('renderer %s is software: %s', (name, software) => {
    expect(isSoftwareRenderer(name)).toBe(software);
  });

  it.each([
    [1, 1920, 1080, 1],
    [2, 1280, 800, 1.5],
    [2, 2560, 1440, Math.sqrt(2_400_000 / (2560 * 1440))],
    [0, 800, 600, 1],
  ])('device ratio %s at %sx%s draws at %s', (ratio, width, height, expected) => {
    expect(pixelRatioCap(ratio, width, height)).toBeCloseTo(expected);
  });

  it('puts the globe left of the form, the sun right of it and the sea line under it', () => {
    const panel = { left: 740, right: 1180, top: 200, bottom: 760 };
    const layout = sceneLayout(1920, 1080, panel);
    expect(layout.globe.x + layout.globe.radius).toBeLessThan(panel.left);
    expect(layout.sun.x).toBeGreaterThan(panel.right);
    expect(layout.vision).toEqual({ x: 960, y: 756 });
    expect(layout.globe.y).toBeLessThan(layout.vision.y);
  });
});
