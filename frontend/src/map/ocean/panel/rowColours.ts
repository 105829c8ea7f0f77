// The colour a row's tile takes: the instance's own line, arrow or footprint colour,
// with "auto" resolved as the engine draws it.
import type { LayerInstance } from '../engine/types';

export function instanceColour(resolved: LayerInstance): string | undefined {
  switch (resolved.presentation) {
    case 'footprint':
      return resolved.footprintColor;
    case 'isoline':
      return resolved.isolineColor;
    case 'front':
      return resolved.frontColor;
    case 'arrow':
    case 'value':
    case 'particles':
      return resolved.arrowColor;
    default:
      return undefined;
  }
}

// A tile is tinted only with a light enough colour: a dark one would vanish on the panel.
export function tintOf(colour: string | undefined): string | undefined {
  const match = /^#([0-9a-f]{6})$/i.exec(colour ?? '');
  if (!match) return undefined;
  const n = parseInt(match[1], 16);
  const luma = 0.299 * (n >> 16) + 0.587 * ((n >> 8) & 255) + 0.114 * (n & 255);
  return luma < 70 ? undefined : colour;
}
