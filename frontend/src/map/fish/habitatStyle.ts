// How habitat zones are drawn: the score ramp, the fill opacity at a species opacity,
// and the outline of the highest-scoring area.
import type { ExpressionSpecification, FilterSpecification } from 'maplibre-gl';

export const SCORE_LOW = 75;
export const SCORE_HIGH = 95;
export const START_OPACITY = 0.8;
const MAX_FILL_OPACITY = 0.92;

export const HABITAT_RAMP: ReadonlyArray<[fraction: number, colour: string]> = [
  [0, '#3a2f8f'],
  [0.2, '#2c64b8'],
  [0.4, '#1f9aa3'],
  [0.58, '#5cc169'],
  [0.74, '#d6d83a'],
  [0.87, '#f8a12c'],
  [1, '#ee4b2b'],
];

const score: ExpressionSpecification = ['to-number', ['get', 'habitat_score'], 0];

export function habitatColourExpression(): ExpressionSpecification {
  return [
    'interpolate',
    ['linear'],
    score,
    ...HABITAT_RAMP.flatMap(([fraction, colour]) => [
      SCORE_LOW + (SCORE_HIGH - SCORE_LOW) * fraction,
      colour,
    ]),
  ] as ExpressionSpecification;
}

// The fill opacities at scores 75, 85 and 95 for a species opacity (0.8 at start).
export function fillOpacities(opacity: number): [number, number, number] {
  const factor = Math.min(1, Math.max(0, opacity)) / START_OPACITY;
  const at = (base: number) => Math.min(Math.round(base * factor * 1000) / 1000, MAX_FILL_OPACITY);
  return [at(0.22), at(0.45), at(0.7)];
}

export function fillOpacityExpression(opacity: number): ExpressionSpecification {
  const [low, mid, high] = fillOpacities(opacity);
  return ['interpolate', ['linear'], score, SCORE_LOW, low, 85, mid, SCORE_HIGH, high];
}

// Only the features of the largest rank present; no filter when none has a rank.
export function topRankFilter(
  features: ReadonlyArray<{ properties?: Record<string, unknown> | null }>,
): FilterSpecification | undefined {
  const ranks = features
    .map((f) => Number(f.properties?.probability_rank))
    .filter((rank) => Number.isFinite(rank));
  if (!ranks.length) return undefined;
  return ['==', ['to-number', ['get', 'probability_rank']], Math.max(...ranks)];
}
