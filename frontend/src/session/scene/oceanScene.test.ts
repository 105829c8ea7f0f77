import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// The renderer needs a GPU; everything else of three.js runs as it is.
const renderer = vi.hoisted(() => ({
  instances: [] as Array<Record<string, ReturnType<typeof vi.fn>>>,
}));
vi.mock('three', async (original) => {
  const three = await original<typeof import('three')>();
  class FakeRenderer {
    domElement: HTMLCanvasElement;
    debug = { onShaderError: null };
    render = vi.fn();
    dispose = vi.fn();
    forceContextLoss = vi.fn();
    setPixelRatio = vi.fn();
    setSize = vi.fn();
    setClearColor = vi.fn();
    constructor({ canvas }: { canvas: HTMLCanvasElement }) {
      this.domElement = canvas;
      renderer.instances.push(this as never);
    }
  }
  return { ...three, WebGLRenderer: FakeRenderer };
});

import type { SceneLayout } from './layout';
import { sceneLayout } from './layout';
import { createOceanScene } from './oceanScene';

const layout = (): SceneLayout => sceneLayout(1280, 800, null);

// A canvas whose WebGL 2 context reports `rendererName`, or that has none.
function canvasWith(rendererName: string | null) {
  const canvas = document.createElement('canvas');
  const loseContext = vi.fn();
  const gl = {
    RENDERER: 0x1f01,
    getExtension: (name: string) => (name === 'WEBGL_lose_context' ? { loseContext } : null),
    getParameter: () => rendererName,
  };
  canvas.getContext = vi.fn(() => (rendererName === null ? null : gl)) as never;
  return { canvas, loseContext };
}

let frames: Map<number, FrameRequestCallback>;

beforeEach(() => {
  renderer.instances.length = 0;
  frames = new Map();
  let next = 1;
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
    frames.set(next, callback);
    return next++;
  });
  vi.stubGlobal('cancelAnimationFrame', (handle: number) => frames.delete(handle));
  vi.stubGlobal('matchMedia', () => ({ matches: false, addEventListener() {}, removeEventListener() {} }));
});
afterEach(() => vi.unstubAllGlobals());

function runFrame() {
  const [handle, callback] = [...frames][0];
  frames.delete(handle);
  callback(performance.now());
}

describe('createOceanScene', () => {
  it.each([
    ['no WebGL 2', null],
    ['a software renderer', 'llvmpipe (LLVM 15.0.6, 256 bits)'],
  ])('with %s leaves the still picture without a word', (_name, rendererName) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { canvas } = canvasWith(rendererName);
    const onReady = vi.fn();
    const onFallback = vi.fn();
    createOceanScene(canvas, new AbortController().signal, layout, onReady, onFallback);
    expect(onFallback).toHaveBeenCalledWith('unsupported');
    expect(onReady).not.toHaveBeenCalled();
    expect(renderer.instances).toHaveLength(0);
    expect(frames.size).toBe(0);
    expect(warn).not.toHaveBeenCalled();
    warn.mockRestore();
  });

  it('draws, says it is ready, and stops drawing and frees the renderer when the screen goes', () => {
    const { canvas } = canvasWith('Mesa Intel(R) UHD Graphics 620 (KBL GT2)');
    const controller = new AbortController();
    const onReady = vi.fn();
    createOceanScene(canvas, controller.signal, layout, onReady);
    const [instance] = renderer.instances;
    runFrame();
    expect(instance.render).toHaveBeenCalledTimes(1);
    expect(onReady).toHaveBeenCalledTimes(1);
    runFrame();
    expect(instance.render).toHaveBeenCalledTimes(2);

    controller.abort();
    expect(frames.size).toBe(0);
    expect(instance.dispose).toHaveBeenCalledTimes(1);
    expect(instance.forceContextLoss).toHaveBeenCalledTimes(1);
    window.dispatchEvent(new Event('resize'));
    expect(instance.render).toHaveBeenCalledTimes(2);
  });

  it('gives way when a shader fails to compile', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { canvas } = canvasWith('AMD Radeon RX 6600');
    const onReady = vi.fn();
    const onFallback = vi.fn();
    createOceanScene(canvas, new AbortController().signal, layout, onReady, onFallback);
    const [instance] = renderer.instances;
    instance.render.mockImplementation(() =>
      (instance.debug as unknown as { onShaderError: () => void }).onShaderError(),
    );
    runFrame();
    expect(onFallback).toHaveBeenCalledWith('shader');
    expect(onReady).not.toHaveBeenCalled();
    expect(instance.dispose).toHaveBeenCalledTimes(1);
    expect(frames.size).toBe(0);
    expect(warn).toHaveBeenCalledTimes(1);
    warn.mockRestore();
  });
});
