// The second line of a stack row: the compact range or front bar of a visible layer,
// else what it is and why it shows nothing.
import { useState } from 'react';

import { forward, inverse, transferOf } from '../colourScales';
import type { LayerInstance } from '../engine/types';
import { formatFrontLevel, formatRange } from '../format/numbers';
import { clampToScale, currentRange } from '../format/ranges';
import { useOcean } from '../panel/context';
import { useOceanRuntimeStore } from '../stack/runtimeStore';
import { useOceanStackStore } from '../stack/stackStore';
import { oceanText } from '../texts';
import type { OceanLayerSpec } from '../types';
import { barDomain } from './barDomain';
import { trackBackground } from './RangeEditor';

const POSITIONS = 1000;

function roundValue(spec: OceanLayerSpec, v: number): number {
  if (transferOf(spec) === 'log10') return Number(v.toPrecision(3));
  return Number(v.toFixed(Math.max(0, spec.decimals ?? 0)));
}

export function CompactRangeBar({ instance, spec }: { instance: LayerInstance; spec: OceanLayerSpec }) {
  const { s, catalog } = useOcean();
  const autoRange = useOceanRuntimeStore((st) => st.autoRanges[instance.uid]);
  const stats = useOceanRuntimeStore((st) => st.stats[instance.uid]);
  const range = currentRange(instance, spec, autoRange);
  const live = barDomain(spec, range, stats);
  const [frozen, setFrozen] = useState<[number, number] | null>(null);
  const domain = frozen ?? live;
  const transfer = transferOf(spec);
  const [u0, u1] = [forward(transfer, domain[0]), forward(transfer, domain[1])];
  const position = (v: number) => Math.round(((forward(transfer, v) - u0) / (u1 - u0 || 1)) * POSITIONS);
  const valueAt = (p: number) => roundValue(spec, inverse(transfer, u0 + (p / POSITIONS) * (u1 - u0)));
  const auto = instance.presentation === 'color' && (instance.rangeMode ?? 'auto') === 'auto';
  const update = useOceanStackStore.getState().updateLayer;

  const put = (next: [number, number]) => {
    const patch: Partial<LayerInstance> = { range: clampToScale(spec, next) };
    if (instance.presentation === 'color') patch.rangeMode = 'manual';
    update(instance.uid, patch);
  };
  const [lo, hi] = [position(range[0]), position(range[1])];
  const freeze = () => setFrozen(domain);
  const thaw = () => setFrozen(null);

  return (
    <div className="sv-ocean-compact">
      <div
        className="sv-ocean-dual is-compact"
        onPointerDown={freeze}
        onPointerUp={thaw}
        onPointerCancel={thaw}
        onBlur={thaw}
      >
        <span
          className="sv-ocean-dual-fill"
          style={{
            left: `${(Math.max(0, lo) / POSITIONS) * 100}%`,
            width: `${(Math.max(0, Math.min(POSITIONS, hi) - Math.max(0, lo)) / POSITIONS) * 100}%`,
            background: trackBackground(instance, spec, catalog),
          }}
        />
        <input
          type="range"
          aria-label={s.min}
          min={0}
          max={POSITIONS}
          value={Math.max(0, Math.min(POSITIONS, lo))}
          onChange={(e) => put([valueAt(Math.min(Number(e.target.value), hi - 10)), range[1]])}
        />
        <input
          type="range"
          aria-label={s.max}
          min={0}
          max={POSITIONS}
          value={Math.max(0, Math.min(POSITIONS, hi))}
          onChange={(e) => put([range[0], valueAt(Math.max(Number(e.target.value), lo + 10))])}
        />
      </div>
      <span className="sv-ocean-compact-text">{formatRange(spec, range)}</span>
      {instance.presentation === 'color' && (
        <button
          type="button"
          className={`sv-ocean-auto${auto ? ' is-on' : ''}`}
          title={auto ? s.legendAutoTip : s.backToAuto}
          aria-pressed={auto}
          onClick={() =>
            update(
              instance.uid,
              auto ? { rangeMode: 'manual', range: [range[0], range[1]] } : { rangeMode: 'auto' },
            )
          }
        >
          {auto ? 'A' : 'M'}
        </button>
      )}
    </div>
  );
}

export function FrontBar({ instance, spec }: { instance: LayerInstance; spec: OceanLayerSpec }) {
  const { s } = useOcean();
  const levels = useOceanRuntimeStore((st) => st.fronts[instance.uid]);
  const threshold = instance.frontThreshold ?? 0.6;
  return (
    <div className="sv-ocean-compact">
      <span className="sv-ocean-compact-text">
        {oceanText(s, 'frontValue', { value: formatFrontLevel(spec, levels?.threshold) })}
      </span>
      <input
        type="range"
        className="sv-ocean-front-slider"
        aria-label={s.threshold}
        min={0}
        max={1}
        step={0.01}
        value={threshold}
        style={{ accentColor: instance.frontColor ?? '#ff2bd6' }}
        onChange={(e) =>
          useOceanStackStore.getState().updateLayer(instance.uid, { frontThreshold: Number(e.target.value) })
        }
      />
      <span className="sv-ocean-compact-text">{Math.round(threshold * 100)} %</span>
      <span className="sv-ocean-compact-text is-dim">
        {oceanText(s, 'frontMax', { value: formatFrontLevel(spec, levels?.max) })}
      </span>
    </div>
  );
}

interface Props {
  instance: LayerInstance;
  spec: OceanLayerSpec | undefined;
  presentation: string;
}

export function RowSummary({ instance, spec, presentation }: Props) {
  const { s } = useOcean();
  let content;
  if (!spec) content = s.notInCatalog;
  else if (!spec.available) content = `${presentation} · ${s.unavailable}`;
  else if (instance.visible === false) content = `${s.hidden} · ${presentation}`;
  else if (instance.presentation === 'color' || instance.presentation === 'footprint')
    return <CompactRangeBar instance={instance} spec={spec} />;
  else if (instance.presentation === 'front') return <FrontBar instance={instance} spec={spec} />;
  else {
    const density = instance.presentation === 'isoline' ? instance.isolineDensity : instance.density;
    content = `${presentation} · ${s.density.toLocaleLowerCase()} ${density ?? 3}`;
  }
  return <div className="sv-ocean-row-line">{content}</div>;
}
