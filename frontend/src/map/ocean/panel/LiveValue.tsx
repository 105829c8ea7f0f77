// A row's value under the cursor: speed and a small arrow for flows, the layer's unit
// for fronts (the sample is the layer's value there, not its gradient), "—" where the
// cursor has none.
import { ArrowUp } from 'lucide-react';

import type { LayerInstance } from '../engine/types';
import { formatOceanValue, NO_VALUE } from '../format/numbers';
import { flowArrowDegrees } from '../format/places';
import { displayUnit, isUnitless } from '../format/units';
import type { OceanLayerSpec } from '../types';
import { useOcean } from './context';
import { useCursorSampleStore } from '../readout/cursorSampleStore';

export function LiveValue({ instance, spec }: { instance: LayerInstance; spec: OceanLayerSpec }) {
  const { s, lang } = useOcean();
  const entry = useCursorSampleStore((st) => st.sample?.entries[instance.uid]);
  const over = useCursorSampleStore((st) => st.live);
  const raw = entry ? (spec.vector ? (entry.speed ?? entry.value) : entry.value) : null;
  let text = formatOceanValue(spec, raw, lang) ?? NO_VALUE;
  if (text !== NO_VALUE && instance.presentation === 'front' && !isUnitless(spec))
    text += ` ${displayUnit(spec).unit}`;
  const degrees = entry && spec.vector ? flowArrowDegrees(entry) : undefined;
  return (
    <span className={`sv-ocean-live${over ? '' : ' is-dim'}`} title={s.liveValueHint}>
      {degrees !== undefined && text !== NO_VALUE && (
        <ArrowUp size={11} aria-hidden style={{ transform: `rotate(${degrees}deg)` }} />
      )}
      {text}
    </span>
  );
}
