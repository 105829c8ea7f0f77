// The second line of a stack row: the compact range or front bar of a visible layer,
// else what it is and why it shows nothing.
import { useState } from 'react';

import { RangeSlider, Slider } from '../../../ui/Slider';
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
// The least distance of the two ends, in positions.
const MIN_GAP = 10;
const COMPACT_TRACK = { height: 8, background: '#0a1828' };
const clampPosition = (p: number) => Math.max(0, Math.min(POSITIONS, p));

function roundValue(spec: OceanLayerSpec, v: number): number {
  if (transferOf(spec) === 'log10') return Number(v.toPrecision(3));
  return Number(v.toFixed(Math.max(0, spec.decimals ?? 0)));
}

// The least change of a value as the bar shows it: one unit of its last decimal, or of
// its third significant digit on a logarithmic layer.
function valueUnit(spec: OceanLayerSpec, v: number): number {
  if (transferOf(spec) === 'log10') return 10 ** (Math.floor(Math.log10(Math.abs(v) || 1)) - 2);
  return 10 ** -Math.max(0, spec.decimals ?? 0);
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

  // The ends as slider positions, held on the bar when the range reaches past it.
  const [lo, hi] = [clampPosition(position(range[0])), clampPosition(position(range[1]))];
  // Only the thumb that moved takes a value from its position: the other end keeps its
  // exact value, which a position would round. A move always changes the value by at
  // least one shown unit, so a step of the arrow keys smaller than the rounding still
  // moves the end.
  const moved = (p: number, from: number, old: number) => {
    const unit = valueUnit(spec, old);
    const value = valueAt(p);
    return roundValue(spec, p > from ? Math.max(value, old + unit) : Math.min(value, old - unit));
  };
  const slide = ([a, b]: [number, number]) => {
    const next: [number, number] = [
      a === lo ? range[0] : moved(a, lo, range[0]),
      b === hi ? range[1] : moved(b, hi, range[1]),
    ];
    // The low end never reaches the high one: the range would be empty.
    if (!(next[0] < next[1])) return;
    const patch: Partial<LayerInstance> = { range: clampToScale(spec, next) };
    if (instance.presentation === 'color') patch.rangeMode = 'manual';
    update(instance.uid, patch);
  };
  const freeze = () => setFrozen(domain);
  const thaw = () => setFrozen(null);

  return (
    <div className="sv-ocean-compact">
      <div
        className="sv-ocean-compact-bar"
        onPointerDown={freeze}
        onPointerUp={thaw}
        onPointerCancel={thaw}
        onBlur={thaw}
      >
        <RangeSlider
          labels={[s.min, s.max]}
          min={0}
          max={POSITIONS}
          // A range narrower than the gap (the data on screen spreads the bar wide) can
          // still be widened, and moved, by the keys.
          minStepsBetween={Math.max(0, Math.min(MIN_GAP, hi - lo))}
          value={[lo, hi]}
          onValueChange={slide}
          trackStyle={COMPACT_TRACK}
          rangeClassName="sv-ocean-dual-fill"
          rangeStyle={{ background: trackBackground(instance, spec, catalog) }}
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
  const colour = instance.frontColor ?? '#ff2bd6';
  return (
    <div className="sv-ocean-compact">
      <span className="sv-ocean-compact-text">
        {oceanText(s, 'frontValue', { value: formatFrontLevel(spec, levels?.threshold) })}
      </span>
      <Slider
        className="sv-ocean-front-slider"
        aria-label={s.threshold}
        aria-valuetext={`${Math.round(threshold * 100)} %`}
        min={0}
        max={1}
        step={0.01}
        value={threshold}
        rangeStyle={{ background: colour }}
        thumbStyle={{ borderColor: colour }}
        onValueChange={(frontThreshold) =>
          useOceanStackStore.getState().updateLayer(instance.uid, { frontThreshold })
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
