// The water column under the cursor for the top multi-depth layer: its values by depth
// as a small chart under the stack list, folded or open as the user left it.
import { useEffect, useMemo, useRef, useState } from 'react';

import type { Language } from '../../../i18n/locale';
import type { LayerInstance } from '../engine/types';
import { layerTitle } from '../format/layerNames';
import { depthLevelText, formatLocaleNumber } from '../format/numbers';
import { displayUnit } from '../format/units';
import { isMultiDepth, nearestDepth } from '../layerDepth';
import { fetchProfile } from '../oceanClient';
import { fill, type ReadingTexts } from '../readingTexts';
import { useCursorSampleStore } from '../readout/cursorSampleStore';
import type { OceanLayerSpec } from '../types';
import { CHART, profileGeometry } from './profileChart';
import { ProfileSource, type ProfileFetch, type ProfileState } from './profileSource';

export const PROFILE_OPEN_KEY = 'sv.ocean.profileOpen';

const defaultFetch: ProfileFetch = (layerId, lat, lon, day, signal) =>
  fetchProfile(layerId, lat, lon, { time: day ?? undefined }, signal);

export interface DepthProfileProps {
  stack: readonly LayerInstance[];
  specs: ReadonlyMap<string, OceanLayerSpec>;
  lang: Language;
  s: ReadingTexts;
  day?: string | null;
  sharedDepth?: number | null;
  fetch?: ProfileFetch;
}

function readOpen(): boolean {
  try {
    return localStorage.getItem(PROFILE_OPEN_KEY) !== '0';
  } catch {
    return true;
  }
}

export function profileLayer(
  stack: readonly LayerInstance[],
  specs: ReadonlyMap<string, OceanLayerSpec>,
): { instance: LayerInstance; spec: OceanLayerSpec } | null {
  for (let k = stack.length - 1; k >= 0; k--) {
    const spec = specs.get(stack[k].layerId);
    if (stack[k].visible !== false && spec?.available && isMultiDepth(spec))
      return { instance: stack[k], spec };
  }
  return null;
}

export function DepthProfile({
  stack,
  specs,
  lang,
  s,
  day,
  sharedDepth,
  fetch = defaultFetch,
}: DepthProfileProps) {
  const [open, setOpen] = useState(readOpen);
  const [state, setState] = useState<ProfileState>({ key: null, profile: null, loading: false });
  const sample = useCursorSampleStore((st) => st.sample);
  const source = useRef<ProfileSource | null>(null);
  const fetchRef = useRef(fetch);
  fetchRef.current = fetch;

  useEffect(() => {
    const current = new ProfileSource((...args) => fetchRef.current(...args), setState);
    source.current = current;
    return () => current.dispose();
  }, []);

  const layer = profileLayer(stack, specs);
  const lat = sample?.lat;
  const lon = sample?.lon;
  useEffect(() => {
    source.current?.want(
      layer && lat !== undefined && lon !== undefined && Number.isFinite(lat) && Number.isFinite(lon)
        ? { layerId: layer.spec.id, day: day ?? null, lat, lon, resolutionKm: layer.spec.resolutionKm }
        : null,
    );
  }, [layer?.spec.id, layer?.spec.resolutionKm, day, lat, lon]); // eslint-disable-line react-hooks/exhaustive-deps

  const marked = layer
    ? nearestDepth(layer.spec, typeof layer.instance.depth === 'number' ? layer.instance.depth : sharedDepth)
    : undefined;
  const factor = layer ? displayUnit(layer.spec).factor : 1;
  const geometry = useMemo(
    () => (state.profile ? profileGeometry(state.profile, factor, marked) : null),
    [state.profile, factor, marked],
  );

  if (!layer || (!state.profile && !state.loading)) return null;
  const { spec } = layer;
  const unit = displayUnit(spec).unit;
  const name =
    spec.id === 'ocean-temp-depth' ? s.temperature : layerTitle(spec, lang, layer.instance, sharedDepth).name;
  const toggle = () => {
    const next = !open;
    setOpen(next);
    try {
      localStorage.setItem(PROFILE_OPEN_KEY, next ? '1' : '0');
    } catch {
      // a full or blocked storage only forgets the choice
    }
  };
  const { width, height, left, right, top, bottom } = CHART;
  const values = geometry?.points.map((p) => p.value) ?? [];
  const decimals = values.length && Math.max(...values) - Math.min(...values) < 2 ? 2 : 1;
  return (
    <section className="sv-profile tw-mt-2 tw-rounded-md tw-bg-sea-900/60 tw-px-2 tw-py-1.5 tw-text-[11px] tw-text-sea-100">
      <button
        type="button"
        className="tw-flex tw-w-full tw-items-center tw-gap-1 tw-text-left"
        aria-expanded={open}
        title={open ? s.collapse : s.expand}
        onClick={toggle}
      >
        <span aria-hidden>{open ? '▾' : '▸'}</span>
        <span className="sv-profile-title tw-font-medium">{fill(s.profileTitle, { name })}</span>
        {unit && <span className="tw-text-sea-300">({unit})</span>}
        {state.loading && <span className="tw-ml-auto tw-text-sea-300">{s.profileLoading}</span>}
      </button>
      {open && state.profile && !geometry && (
        <div className="sv-profile-empty tw-mt-1 tw-text-sea-300">{s.profileEmpty}</div>
      )}
      {open && geometry && (
        <svg
          className="sv-profile-chart tw-mt-1 tw-w-full"
          viewBox={`0 0 ${width} ${height}`}
          role="img"
          aria-label={fill(s.profileTitle, { name })}
        >
          {geometry.seabed && (
            <rect
              className="sv-profile-seabed"
              x={left}
              y={geometry.seabed.y}
              width={width - left - right}
              height={Math.max(0, height - bottom - geometry.seabed.y)}
              fill="#5b4a32"
              opacity={0.55}
            />
          )}
          {geometry.depthTicks.map((t) => (
            <g key={`d${t.depth}`}>
              <line x1={left} x2={width - right} y1={t.y} y2={t.y} stroke="#2b4a63" strokeWidth={0.5} />
              <text
                className="sv-profile-depth-tick"
                x={left - 3}
                y={t.y + 3}
                textAnchor="end"
                fontSize={8}
                fill="#9cc3dd"
              >
                {formatLocaleNumber(t.depth, geometry.depthTickDecimals, lang)}
              </text>
            </g>
          ))}
          {geometry.valueTicks.map((t) => (
            <text
              key={`v${t.value}`}
              className="sv-profile-value-tick"
              x={t.x}
              y={top - 4}
              textAnchor="middle"
              fontSize={8}
              fill="#9cc3dd"
            >
              {formatLocaleNumber(t.value, geometry.valueTickDecimals, lang)}
            </text>
          ))}
          <text x={2} y={10} fontSize={7.5} fill="#9cc3dd">
            {s.profileAxis}
          </text>
          <polyline
            points={geometry.points.map((p) => `${p.x},${p.y}`).join(' ')}
            fill="none"
            stroke="#fbbf24"
            strokeWidth={1.4}
          />
          {geometry.points.map((p) => (
            <circle
              key={p.depth}
              className="sv-profile-dot"
              cx={p.x}
              cy={p.y}
              r={1.6}
              fill="#fbbf24"
              data-depth={p.depth}
              data-value={p.value}
            />
          ))}
          {geometry.marked && (
            <g className="sv-profile-marked">
              <line
                x1={left}
                x2={width - right}
                y1={geometry.marked.y}
                y2={geometry.marked.y}
                stroke="#ffffff"
                strokeDasharray="2 2"
                strokeWidth={0.7}
              />
              {geometry.marked.value !== undefined && geometry.marked.x !== undefined && (
                <>
                  <circle
                    cx={geometry.marked.x}
                    cy={geometry.marked.y}
                    r={3.6}
                    fill="#ffffff"
                    stroke="#0b2233"
                  />
                  <text
                    x={geometry.marked.x + (geometry.marked.labelLeft ? -6 : 6)}
                    y={geometry.marked.y < top + 12 ? geometry.marked.y + 11 : geometry.marked.y - 4}
                    textAnchor={geometry.marked.labelLeft ? 'end' : 'start'}
                    fontSize={8.5}
                    fontWeight={600}
                    fill="#ffffff"
                  >
                    {`${formatLocaleNumber(geometry.marked.value, decimals, lang)}${unit ? ` ${unit}` : ''} · ${depthLevelText(geometry.marked.depth, lang)}`}
                  </text>
                </>
              )}
            </g>
          )}
        </svg>
      )}
    </section>
  );
}
