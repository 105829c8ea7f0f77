// One icon per presentation, for the row tiles, the menus and the add-layer cards.
import { ArrowUpRight, Hash, Palette, Spline, SquareDashed, Waves, Wind } from 'lucide-react';
import type { LucideIcon } from 'lucide-react';

import type { OceanTextKey } from '../texts';

export const PRESENTATION_ICONS: Record<string, LucideIcon> = {
  color: Palette,
  footprint: SquareDashed,
  isoline: Spline,
  front: Waves,
  arrow: ArrowUpRight,
  particles: Wind,
  value: Hash,
};

const NAME_KEYS: Record<string, OceanTextKey> = {
  color: 'presColor',
  footprint: 'presFootprint',
  isoline: 'presIsoline',
  front: 'presFront',
  arrow: 'presArrow',
  particles: 'presParticles',
  value: 'presValue',
};

export function presentationNameKey(presentation: string): OceanTextKey {
  return NAME_KEYS[presentation] ?? 'presColor';
}

export function presentationDescKey(presentation: string): OceanTextKey {
  return `${presentationNameKey(presentation)}Desc` as OceanTextKey;
}
