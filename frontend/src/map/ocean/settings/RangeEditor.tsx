// Two handles over the layer's scale, coloured like the layer, with a light band over
// the data on screen, and two fields to type the ends.
import { type KeyboardEvent, useEffect, useId, useState } from 'react';

import { Input } from '../../../ui/Input';
import { RangeSlider } from '../../../ui/Slider';
import { cssGradient } from '../colourScales';
import { DEFAULT_FOOTPRINT_COLOR, paletteStops } from '../engine/instanceColours';
import type { LayerInstance } from '../engine/types';
import { formatRange, limitFieldText, readTypedLimit, twoWaysWords } from '../format/numbers';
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
  shown,
  value,
  onCommit,
}: {
  label: string;
  // The layer in display units: its scale says which readings a typed text has.
  shown: OceanLayerSpec;
  value: number;
  onCommit(value: number): void;
}) {
  const { s } = useOcean();
  const written = limitFieldText(shown, value);
  const [text, setText] = useState(written);
  // Both readings of a text such as "1.500", asked about while the text stays.
  const [question, setQuestion] = useState<string | null>(null);
  const questionId = useId();
  useEffect(() => {
    setText(written);
    setQuestion(null);
  }, [written]);
  const reset = () => {
    setText(written);
    setQuestion(null);
  };
  const commit = () => {
    // The field's own text is the value it was written from, to the last digit.
    if (text === written) return reset();
    const typed = readTypedLimit(shown, text);
    if (typed === null) return reset();
    if ('whole' in typed) return setQuestion(oceanText(s, 'limitTwoWays', twoWaysWords(shown, text, typed)));
    setQuestion(null);
    onCommit(typed.value);
  };
  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') commit();
    if (event.key === 'Escape') {
      event.stopPropagation();
      reset();
    }
  };
  return (
    <div className="sv-ocean-bound-cell">
      <label className="sv-ocean-bound">
        <span>{label}</span>
        <Input
          size="sm"
          inputMode="decimal"
          value={text}
          aria-label={label}
          aria-invalid={question !== null || undefined}
          aria-describedby={question !== null ? questionId : undefined}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={onKey}
          onBlur={commit}
        />
      </label>
      {question !== null && (
        <p id={questionId} role="alert" className="sv-ocean-bound-question">
          {question}
        </p>
      )}
    </div>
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
  const commit = (which: 0 | 1) => (value: number) =>
    onChange(fromDisplay(spec, typedBound(spec, [lo, hi], which, value)));

  const band =
    stats && (stats.count ?? 0) > 0 && stats.p2 !== null && stats.p98 !== null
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
        <BoundField label={s.min} shown={shown} value={lo} onCommit={commit(0)} />
        <BoundField label={s.max} shown={shown} value={hi} onCommit={commit(1)} />
      </div>
      {band && stats && (
        <p className="sv-ocean-note">
          {oceanText(s, 'onScreen', { range: formatRange(spec, [stats.p2 as number, stats.p98 as number]) })}
        </p>
      )}
    </div>
  );
}
