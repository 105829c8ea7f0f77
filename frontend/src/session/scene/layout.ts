// Where the sign-in picture puts its pieces, measured from the window and the form panel:
// the sea line under the form, a globe rising out of the sea on the free side left of the
// panel, and a low sun to its right. The still sea drawn in CSS reads the same places
// from CSS properties, so the moving scene fades in over a picture that already agrees
// with it.

export interface SceneLayout {
  // The window, in CSS pixels.
  width: number;
  height: number;
  globe: { x: number; y: number; radius: number };
  sun: { x: number; y: number };
  // The sea line: its height, and the point under the middle of the form.
  vision: { x: number; y: number };
}

interface PanelBox {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

const MAX_PIXEL_RATIO = 1.5;
const MAX_PIXELS = 2_400_000;

// Device pixels per CSS pixel: at most 1.5, and no more than 2.4 million pixels in all.
export function pixelRatioCap(deviceRatio: number, width: number, height: number): number {
  const area = Math.max(1, width * height);
  return Math.min(deviceRatio || 1, MAX_PIXEL_RATIO, Math.sqrt(MAX_PIXELS / area));
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

export function sceneLayout(width: number, height: number, panel: PanelBox | null): SceneLayout {
  const box = panel ?? {
    left: width / 2 - 220,
    right: width / 2 + 220,
    top: height * 0.2,
    bottom: height * 0.8,
  };
  const horizon = Math.round(height * 0.7);
  const free = Math.max(0, box.left);
  const radius = Math.round(clamp(Math.min(free * 0.36, height * 0.26), 70, 320));
  return {
    width,
    height,
    globe: {
      x: Math.round(Math.max(free / 2, radius * 0.6)),
      y: Math.round(horizon - radius * 0.45),
      radius,
    },
    sun: { x: Math.round(box.right + (width - box.right) * 0.55), y: Math.round(height * 0.2) },
    vision: { x: Math.round((box.left + box.right) / 2), y: horizon },
  };
}

// Writes a layout as the CSS properties the still picture reads.
function publishLayout(shell: HTMLElement, layout: SceneLayout): void {
  const set = (name: string, value: number) => shell.style.setProperty(name, `${value}px`);
  set('--vision-x', layout.vision.x);
  set('--vision-y', layout.vision.y);
  set('--globe-x', layout.globe.x);
  set('--globe-y', layout.globe.y);
  set('--globe-glow', Math.round(layout.globe.radius * 1.7));
  set('--sun-x', layout.sun.x);
  set('--sun-y', layout.sun.y);
}

// Measures the window and the panel now and publishes the result.
export function measureLayout(shell: HTMLElement | null, panel: HTMLElement | null): SceneLayout {
  const rect = panel?.getBoundingClientRect();
  const box = rect && rect.width > 0 ? rect : null;
  const layout = sceneLayout(window.innerWidth, window.innerHeight, box);
  if (shell) publishLayout(shell, layout);
  return layout;
}
