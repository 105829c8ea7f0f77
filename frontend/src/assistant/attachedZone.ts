// The zone a question is about: the one another page part handed over, else the polygon
// being drawn on the chart once it has four usable points. Removing the drawn one holds
// until the drawing changes.
import { create } from 'zustand';

import type { Language } from '../i18n/locale';
import { useMapStore, type LonLat } from '../map/mapStore';
import { assistantText } from './assistantTexts';
import { usePanelUi, type AttachedZone } from './panelUi';

const DRAWN_MIN_POINTS = 4;

// The drawing the fisher removed from the question; the store hands out a new array
// whenever the drawing changes, so the reference is the whole record needed.
const useDrawnSuppression = create<{ suppressed: readonly LonLat[] | null }>(() => ({ suppressed: null }));

const finitePoint = (point: unknown): point is LonLat =>
  Array.isArray(point) &&
  point.length >= 2 &&
  typeof point[0] === 'number' &&
  typeof point[1] === 'number' &&
  Number.isFinite(point[0]) &&
  Number.isFinite(point[1]);

export function drawnZone(
  polygon: readonly LonLat[],
  suppressed: readonly LonLat[] | null,
  language: Language,
): AttachedZone | null {
  if (polygon === suppressed || !Array.isArray(polygon)) return null;
  const ring = polygon.filter(finitePoint).map(([lon, lat]): LonLat => [lon, lat]);
  if (ring.length < DRAWN_MIN_POINTS) return null;
  return { name: assistantText('drawnZone', language), ring, drawn: true };
}

export function attachedZone(language: Language): AttachedZone | null {
  const handed = usePanelUi.getState().zone;
  if (handed) return handed;
  return drawnZone(
    useMapStore.getState().selectedPolygon,
    useDrawnSuppression.getState().suppressed,
    language,
  );
}

export function useAttachedZone(language: Language): AttachedZone | null {
  const handed = usePanelUi((ui) => ui.zone);
  const polygon = useMapStore((state) => state.selectedPolygon);
  const suppressed = useDrawnSuppression((state) => state.suppressed);
  return handed ?? drawnZone(polygon, suppressed, language);
}

// The chip's ×: a handed-over zone is let go; the drawing is left out until it changes.
export function detachZone(): void {
  if (usePanelUi.getState().zone) {
    usePanelUi.setState({ zone: null });
    return;
  }
  useDrawnSuppression.setState({ suppressed: useMapStore.getState().selectedPolygon });
}
