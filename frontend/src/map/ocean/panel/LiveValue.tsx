// A row's value under the cursor: speed and a small arrow for flows, the layer's unit
// for fronts (the sample is the layer's value there, not its gradient), "—" where the
// cursor has none. It shows what the readout shows: a dimmed "…" while the place under
// the cursor is asked; the last value of another place (after a failed sample here, or
// with the cursor off the chart) dimmed, its tooltip naming its place.
import { ArrowUp } from 'lucide-react';

import type { LayerInstance } from '../engine/types';
import { formatOceanValue, NO_VALUE } from '../format/numbers';
import { flowArrowDegrees, placeText } from '../format/places';
import { displayUnit, isUnitless } from '../format/units';
import { fill } from '../readingTexts';
import { useCursorSampleStore, useShownSample } from '../readout/cursorSampleStore';
import { WAITING_TEXT } from '../readout/readoutRows';
import type { OceanLayerSpec } from '../types';
import { useOcean } from './context';

export function LiveValue({ instance, spec }: { instance: LayerInstance; spec: OceanLayerSpec }) {
  const { s, lang } = useOcean();
  const onChart = useCursorSampleStore((st) => st.position !== null);
  const over = useCursorSampleStore((st) => st.live);
  const shown = useShownSample();
  const entry = shown?.answer.entries[instance.uid];
  const raw = entry ? (spec.vector ? (entry.speed ?? entry.value) : entry.value) : null;
  const value = formatOceanValue(spec, raw, lang);
  let text = shown || !onChart ? (value ?? NO_VALUE) : WAITING_TEXT;
  if (value !== null && instance.presentation === 'front' && !isUnitless(spec))
    text += ` ${displayUnit(spec).unit}`;
  const elsewhere = shown?.elsewhere;
  const degrees = entry && spec.vector ? flowArrowDegrees(entry) : undefined;
  const title = elsewhere ? fill(s.cursorValuesAt, { place: placeText(elsewhere) }) : s.liveValueHint;
  return (
    <span className={`sv-ocean-live${over && shown && !elsewhere ? '' : ' is-dim'}`} title={title}>
      {degrees !== undefined && value !== null && (
        <ArrowUp size={11} aria-hidden style={{ transform: `rotate(${degrees}deg)` }} />
      )}
      {text}
    </span>
  );
}
