import { useEffect, useRef, useState, type RefObject } from 'react';

import { reportUnlessLeaving } from '../app/pageLeaving';
import { measureLayout } from './scene/layout';

// Small windows and touch screens keep the still picture: the scene would cost them more
// than it gives.
export const STILL_ONLY_QUERY = '(max-width: 900px), (max-height: 540px) and (pointer: coarse)';
// The form is drawn and usable first; the scene is asked for only after this.
export const SCENE_DELAY_MS = 180;

// `waiting` and `loading`: the still sea shows; `ready`: the scene has drawn and fades in;
// `still`: the scene will not come.
type SceneState = 'waiting' | 'loading' | 'ready' | 'still';

function stillOnly(): boolean {
  if (typeof WebGL2RenderingContext === 'undefined') return true;
  return typeof window.matchMedia === 'function' && window.matchMedia(STILL_ONLY_QUERY).matches;
}

// The picture behind the sign-in form: a still night sea drawn in CSS at once, and over
// it, once loaded, the moving 3D scene. The scene's code (three.js) is its own chunk,
// fetched only here.
export function OceanBackdrop({
  shellRef,
  panelRef,
}: {
  shellRef: RefObject<HTMLElement>;
  panelRef: RefObject<HTMLElement>;
}) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [state, setState] = useState<SceneState>('waiting');

  useEffect(() => {
    // One measurement per resize: this listener runs before the scene's own, which
    // then reads the result instead of measuring the layout again.
    let last = measureLayout(shellRef.current, panelRef.current);
    const measure = () => {
      last = measureLayout(shellRef.current, panelRef.current);
    };
    window.addEventListener('resize', measure);
    const controller = new AbortController();
    let dispose: (() => void) | null = null;
    let timer: number | null = null;
    if (stillOnly()) setState('still');
    else {
      timer = window.setTimeout(() => {
        setState('loading');
        import('./scene/oceanScene')
          .then(({ createOceanScene }) => {
            const canvas = canvasRef.current;
            if (controller.signal.aborted || !canvas) return;
            // The form may have settled since the first measurement (fonts, images).
            measure();
            dispose = createOceanScene(
              canvas,
              controller.signal,
              () => last,
              () => setState('ready'),
              () => setState('still'),
            );
          })
          .catch((error: unknown) => {
            // A page that is leaving (the reload after sign-in) loads nothing more; the
            // still sea stays meanwhile, and the next mount asks for the scene again.
            reportUnlessLeaving(() => {
              if (controller.signal.aborted) return;
              console.warn('[sign-in] the 3D scene did not load:', error);
              setState('still');
            });
          });
      }, SCENE_DELAY_MS);
    }
    return () => {
      if (timer !== null) window.clearTimeout(timer);
      window.removeEventListener('resize', measure);
      controller.abort();
      dispose?.();
    };
  }, [shellRef, panelRef]);

  return (
    <>
      <div className="sv-gate-backdrop" aria-hidden />
      <canvas ref={canvasRef} className="sv-gate-canvas" data-scene={state} aria-hidden />
    </>
  );
}
