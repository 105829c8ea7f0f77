// The drawn area, kept for a restart of the page after its process crashed: the ring
// as drawn (closed, four points at least), given back once (app/pageRestart).
import { keepForRestart, keptAfterRestart } from '../../app/pageRestart';
import type { LonLat } from '../mapStore';

export const DRAWING_KEY = 'pelora.restart.drawing';

function isRing(value: unknown): value is LonLat[] {
  return (
    Array.isArray(value) &&
    value.length >= 4 &&
    value.every(
      (p) =>
        Array.isArray(p) && p.length === 2 && p.every((n) => typeof n === 'number' && Number.isFinite(n)),
    )
  );
}

export function keepDrawing(ring: LonLat[]): void {
  keepForRestart(DRAWING_KEY, isRing(ring) ? JSON.stringify(ring) : null);
}

// The kept ring, the first time it is asked for on a restarted page; else null.
export function keptDrawing(): LonLat[] | null {
  const text = keptAfterRestart(DRAWING_KEY);
  if (text === null) return null;
  try {
    const ring: unknown = JSON.parse(text);
    return isRing(ring) ? ring : null;
  } catch {
    return null;
  }
}
