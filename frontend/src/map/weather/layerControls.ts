// The controls a weather layer offers (opacity, value range, colour-scale interval and
// scale, text labels, data quality) and the SDK overrides they stand for. The same
// shape serves the rail entries' fixed configurations and the drawer's layer tree.
import type { ColorScaleOptions } from '@xweather/mapsgl';

import type { EngineOverrides, NamedColorScale } from './weatherContext';

export interface RangeControl {
  min: number;
  max: number;
  step: number;
  unit: string;
}

export interface LayerControls {
  /** Starting opacity, 0..1; the layer offers an opacity control either way. */
  opacity?: number;
  range?: RangeControl;
  interval?: { value: number; choices: readonly number[]; unit?: string };
  colorScales?: readonly string[];
  /** A "Show Text" switch for the layer's value labels. */
  labels?: boolean;
  quality?: 'exact' | 'high' | 'medium' | 'low';
}

// What the fisher changed on a layer's controls.
export interface LayerSettings {
  opacity?: number;
  range?: { min: number; max: number };
  interval?: number;
  colorScale?: string;
  labels?: boolean;
}

export const DEFAULT_COLOR_SCALE = 'Default';

// The value labels of a layer with a "Show Text" switch: the SDK draws them as the
// code's own text layer.
export const textLayerOf = (code: string): string => `${code}-text`;

// The settings a layer starts with: its configured values.
export function initialSettings(controls: LayerControls): LayerSettings {
  const settings: LayerSettings = { opacity: controls.opacity ?? 1 };
  if (controls.range) settings.range = { min: controls.range.min, max: controls.range.max };
  if (controls.interval) settings.interval = controls.interval.value;
  if (controls.colorScales) settings.colorScale = controls.colorScales[0];
  if (controls.labels) settings.labels = false;
  return settings;
}

// A named scale's colours over the layer's value range: the SDK gives each named scale
// over its own range (0..1 when it names none).
export function scaleOver(
  named: ColorScaleOptions,
  range: { min: number; max: number } | null,
): ColorScaleOptions {
  const stops = named.stops ?? [];
  if (!range) return { ...named };
  const values = stops.filter((stop): stop is number => typeof stop === 'number');
  const from = named.range ?? { min: values[0] ?? 0, max: values[values.length - 1] ?? 1 };
  const span = from.max - from.min || 1;
  return {
    ...named,
    range: { ...range },
    stops: stops.map((stop) =>
      typeof stop === 'number' ? range.min + ((stop - from.min) / span) * (range.max - range.min) : stop,
    ),
  };
}

// The SDK's overrides for a layer's settings; members with nothing to say are left out
// so the SDK keeps its own defaults. A named colour scale is the SDK's own scale of that
// name (`namedScale`), laid over the layer's range (`dataRange` when the fisher set none).
export function overridesOf(
  controls: LayerControls,
  settings: LayerSettings,
  namedScale: NamedColorScale | null = null,
  dataRange: { min: number; max: number } | null = null,
): EngineOverrides {
  let colorscale: ColorScaleOptions = {};
  const named =
    settings.colorScale && settings.colorScale !== DEFAULT_COLOR_SCALE
      ? namedScale?.(settings.colorScale)
      : undefined;
  if (named) colorscale = scaleOver(named, settings.range ?? dataRange);
  if (settings.range) colorscale.range = { ...settings.range };
  if (settings.interval !== undefined) colorscale.interval = settings.interval;
  const sample: NonNullable<NonNullable<EngineOverrides['paint']>['sample']> = {};
  if (Object.keys(colorscale).length > 0) sample.colorscale = colorscale;
  if (controls.quality) sample.quality = controls.quality;
  const paint: NonNullable<EngineOverrides['paint']> = {};
  if (settings.opacity !== undefined && settings.opacity !== 1) paint.opacity = settings.opacity;
  if (Object.keys(sample).length > 0) paint.sample = sample;
  return Object.keys(paint).length > 0 ? { paint } : {};
}
