// Two handles over the layer's scale, coloured like the layer, with a light band over
// the data on screen, and two fields to type the ends.
import { type KeyboardEvent, useEffect, useState } from 'react';

import { Input } from '../../../ui/Input';
import { RangeSlider } from '../../../ui/Slider';
import { cssGradient } from '../colourScales';
import { DEFAULT_FOOTPRINT_COLOR, paletteStops } from '../engine/instanceColours';
import type { LayerInstance } from '../engine/types';
import { formatPlain, formatRange } from '../format/numbers';
import { displaySpec } from '../format/units';
import { oceanText } from '../texts';
import type { OceanCatalog, OceanLayerSpec, OceanStats } from '../types';
import { useOcean } from '../panel/context';
import { clampDisplayRange, fromDisplay, sliderScale, toDisplay, typedBound } from './rangeMath';

interface Props {
  instance: LayerInstance;
  spec: OceanLayerSpec;
  // The range shown now, in the catalog's units.
  range: [number, number];
  stats?: OceanStats;
  onChange(range: [number, number]): void;
}

// The footprint colour, or the palette the map paints the layer with (the layer's own
// default palette when the instance names none).
export function trackBackground(
  instance: LayerInstance,
  spec: OceanLayerSpec,
  catalog: OceanCatalog,
): string {
  if (instance.presentation === 'footprint') return instance.footprintColor ?? DEFAULT_FOOTPRINT_COLOR;
  return cssGradient(paletteStops(catalog, instance, spec), instance.discrete ? (instance.steps ?? 12) : 0);
}

function BoundField({
  label,
  value,
  onCommit,
}: {
  label: string;
  value: string;
  // False when the text was not taken: the field shows the value again.
  onCommit(text: string): boolean;
}) {
  const [text, setText] = useState(value);
  useEffect(() => setText(value), [value]);
  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter' && !onCommit(text)) setText(value);
    if (event.key === 'Escape') {
      event.stopPropagation();
      setText(value);
    }
  };
  return (
    <label className="sv-ocean-bound">
      <span>{label}</span>
      <Input
        size="sm"
        inputMode="decimal"
        value={text}
        aria-label={label}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKey}
        onBlur={() => {
          if (text !== value && !onCommit(text)) setText(value);
        }}
      />
    </label>
  );
}

export function RangeEditor({ instance, spec, range, stats, onChange }: Props) {
  const { s, catalog } = useOcean();
  const shown = displaySpec(spec);
  const scale = sliderScale(spec);
  const [lo, hi] = toDisplay(spec, range);
  const span = scale.max - scale.min || 1;
  const at = (v: number) => ((scale.toSlider(v) - scale.min) / span) * 100;

  // Only the thumb that moved takes the slider's value: the other end keeps its exact
  // value, which a round trip through the slider's steps would round.
  const slide = ([a, b]: [number, number]) => {
    const next: [number, number] = [
      a === scale.toSlider(lo) ? lo : scale.fromSlider(a),
      b === scale.toSlider(hi) ? hi : scale.fromSlider(b),
    ];
    onChange(fromDisplay(spec, clampDisplayRange(spec, next)));
  };
  const commit = (which: 0 | 1) => (text: string) => {
    const next = typedBound(spec, [lo, hi], which, text);
    if (next) onChange(fromDisplay(spec, next));
    return next !== null;
  };

  const band =
    stats && stats.count > 0 && stats.p2 !== null && stats.p98 !== null
      ? toDisplay(spec, [stats.p2, stats.p98])
      : null;

  return (
    <div className="sv-ocean-range-editor">
      <RangeSlider
        labels={[s.min, s.max]}
        min={scale.min}
        max={scale.max}
        step={scale.step}
        value={[scale.toSlider(lo), scale.toSlider(hi)]}
        onValueChange={slide}
        trackStyle={{ background: trackBackground(instance, spec, catalog), height: 10 }}
        rangeClassName="tw-bg-transparent"
        track={
          band && (
            <span
              className="sv-ocean-band"
              style={{ left: `${at(band[0])}%`, width: `${Math.max(1, at(band[1]) - at(band[0]))}%` }}
            />
          )
        }
      />
      <div className="sv-ocean-bounds">
        <BoundField label={s.min} value={formatPlain(shown, lo)} onCommit={commit(0)} />
        <BoundField label={s.max} value={formatPlain(shown, hi)} onCommit={commit(1)} />
      </div>
      {band && stats && (
        <p className="sv-ocean-note">
          {oceanText(s, 'onScreen', { range: formatRange(spec, [stats.p2 as number, stats.p98 as number]) })}
        </p>
      )}
    </div>
  );
}
