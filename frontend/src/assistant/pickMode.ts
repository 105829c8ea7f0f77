// Picking a point on the chart for a question: a crosshair until the next click on the
// chart (the point becomes the picked one) or Escape (nothing); either way the cursor
// and the listeners are put back.
import type { MapMouseEvent } from 'maplibre-gl';
import { create } from 'zustand';

import { currentMap } from '../map/currentMap';
import { notify } from '../ui/notify';
import { assistantText } from './assistantTexts';
import { usePanelUi } from './panelUi';

export const usePickMode = create<{ picking: boolean }>(() => ({ picking: false }));

let finish: (() => void) | null = null;

export function cancelPick(): void {
  finish?.();
}

export function startPick(): void {
  cancelPick();
  const map = currentMap();
  if (!map) {
    notify.warning((language) => assistantText('mapNotReady', language));
    return;
  }
  const canvas = map.getCanvas();
  const cursor = canvas.style.cursor;
  const onClick = (event: MapMouseEvent) => {
    usePanelUi.setState({ picked: [event.lngLat.lng, event.lngLat.lat] });
    done();
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') done();
  };
  const done = () => {
    map.off('click', onClick);
    window.removeEventListener('keydown', onKey, true);
    canvas.style.cursor = cursor;
    finish = null;
    usePickMode.setState({ picking: false });
  };
  finish = done;
  canvas.style.cursor = 'crosshair';
  map.on('click', onClick);
  window.addEventListener('keydown', onKey, true);
  usePickMode.setState({ picking: true });
}
