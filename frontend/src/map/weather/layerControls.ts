// The controls a weather layer offers (opacity, value range, colour-scale interval and
// scale, text labels, data quality) and the SDK overrides they stand for. The same
// shape serves the rail entries' fixed configurations and the drawer's layer tree.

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

// The settings a layer starts with: its configured values.
export function initialSettings(controls: LayerControls): LayerSettings {
  const settings: LayerSettings = { opacity: controls.opacity ?? 1 };
  if (controls.range) settings.range = { min: controls.range.min, max: controls.range.max };
  if (controls.interval) settings.interval = controls.interval.value;
  if (controls.colorScales) settings.colorScale = controls.colorScales[0];
  if (controls.labels) settings.labels = false;
  return settings;
}

// The SDK's paint overrides for a layer's settings; members with nothing to say are left
// out so the SDK keeps its own defaults.
export function overridesOf(controls: LayerControls, settings: LayerSettings): Record<string, unknown> {
  const colorscale: Record<string, unknown> = {};
  if (settings.range) colorscale.range = { ...settings.range };
  if (settings.interval !== undefined) colorscale.interval = settings.interval;
  if (settings.colorScale && settings.colorScale !== DEFAULT_COLOR_SCALE)
    colorscale.name = settings.colorScale;
  const sample: Record<string, unknown> = {};
  if (Object.keys(colorscale).length > 0) sample.colorscale = colorscale;
  if (controls.quality) sample.quality = controls.quality;
  const paint: Record<string, unknown> = {};
  if (settings.opacity !== undefined && settings.opacity !== 1) paint.opacity = settings.opacity;
  if (Object.keys(sample).length > 0) paint.sample = sample;
  if (settings.labels) paint.text = { enabled: true };
  return Object.keys(paint).length > 0 ? { paint } : {};
}
