// The status strip under the chart: the position under the mouse and, per visible layer
// and level, the value there with the colour the map paints it.
import type { Map as MapLibreMap, MapMouseEvent } from 'maplibre-gl';
import { useEffect, useMemo, useRef, useState } from 'react';

import type { Language } from '../../../i18n/locale';
import type { OceanEngine, SampleAnswer } from '../engine/oceanEngine';
import type { LayerInstance } from '../engine/types';
import { depthLabel } from '../format/numbers';
import { degreesMinutes } from '../format/places';
import type { ReadingTexts } from '../readingTexts';
import type { OceanCatalog, OceanLayerSpec } from '../types';
import { CursorSampler, type LngLat } from './cursorSampler';
import { useCursorSampleStore } from './cursorSampleStore';
import { readoutRows } from './readoutRows';

export interface CursorReadoutProps {
  map: MapLibreMap;
  engine: Pick<OceanEngine, 'sampleAt'>;
  stack: readonly LayerInstance[];
  specs: ReadonlyMap<string, OceanLayerSpec>;
  catalog: OceanCatalog;
  lang: Language;
  s: ReadingTexts;
  day?: string | null;
  sharedDepth?: number | null;
  autoRanges: Record<string, [number, number] | undefined>;
}

// What the sample depends on besides the position.
function sampleKey(
  stack: readonly LayerInstance[],
  specs: ReadonlyMap<string, OceanLayerSpec>,
  day?: string | null,
  depth?: number | null,
) {
  const visible = stack
    .filter((i) => i.visible !== false && specs.get(i.layerId)?.available)
    .map((i) => `${i.layerId}@${i.depth ?? ''}`);
  return JSON.stringify([day ?? null, depth ?? null, visible]);
}

export function CursorReadout(props: CursorReadoutProps) {
  const { map, engine, stack, specs, s, lang } = props;
  const [position, setPosition] = useState<LngLat | null>(null);
  const [answer, setAnswer] = useState<SampleAnswer | null>(null);
  const sampler = useRef<CursorSampler<SampleAnswer> | null>(null);

  useEffect(() => {
    const store = useCursorSampleStore.getState();
    const current = new CursorSampler<SampleAnswer>(
      (at, signal) => engine.sampleAt(at, signal),
      (got) => {
        setAnswer(got);
        useCursorSampleStore.getState().setSample(got);
      },
    );
    sampler.current = current;
    const move = (event: MapMouseEvent) => {
      const at = { lng: event.lngLat.lng, lat: event.lngLat.lat };
      setPosition(at);
      current.move(at);
    };
    const out = () => {
      setPosition(null);
      current.out();
      useCursorSampleStore.getState().setLive(false);
    };
    map.on('mousemove', move);
    map.on('mouseout', out);
    return () => {
      map.off('mousemove', move);
      map.off('mouseout', out);
      current.out();
      store.setLive(false);
      sampler.current = null;
    };
  }, [map, engine]);

  const key = sampleKey(stack, specs, props.day, props.sharedDepth);
  const firstKey = useRef(key);
  useEffect(() => {
    if (firstKey.current === key) return;
    firstKey.current = key;
    sampler.current?.resample();
  }, [key]);

  const rows = useMemo(
    () =>
      readoutRows({
        stack,
        specs,
        catalog: props.catalog,
        answer,
        sharedDepth: props.sharedDepth,
        autoRanges: props.autoRanges,
        lang,
      }),
    [stack, specs, props.catalog, answer, props.sharedDepth, props.autoRanges, lang],
  );

  if (!position) return null;
  const [lat, lon] = degreesMinutes(position.lat, position.lng);
  return (
    <div
      className="sv-cursor tw-pointer-events-none tw-flex tw-flex-wrap tw-items-center tw-gap-x-3 tw-gap-y-0.5 tw-rounded-md tw-bg-sea-950/85 tw-px-2.5 tw-py-1 tw-text-[11px] tw-text-sea-100 tw-shadow-lg"
      aria-label={s.cursorTitle}
    >
      <span className="sv-cursor-position tw-font-mono tw-font-medium tw-text-white">
        {lat} {lon}
      </span>
      {rows.length === 0 && <span className="tw-text-sea-300">{s.cursorNoLayers}</span>}
      {rows.map((row) => (
        <span
          key={row.key}
          className="sv-cursor-row tw-inline-flex tw-items-center tw-gap-1"
          data-uid={row.uid}
        >
          {row.chip && (
            <span
              className="sv-cursor-chip tw-inline-block tw-h-2.5 tw-w-2.5 tw-rounded-sm tw-ring-1 tw-ring-black/40"
              style={{ background: row.chip }}
            />
          )}
          <span className="tw-text-sea-300">{row.title}</span>
          <span className="sv-cursor-value tw-font-medium tw-text-white">{row.text}</span>
          {row.arrow !== undefined && (
            <span
              className="sv-cursor-arrow tw-inline-block"
              style={{ transform: `rotate(${row.arrow}deg)` }}
              aria-hidden
            >
              ↑
            </span>
          )}
        </span>
      ))}
      {answer && (answer.time || answer.depth !== null) && (
        <span className="sv-cursor-footer tw-text-sea-400">
          {[
            answer.time?.slice(0, 10),
            answer.depth === null || answer.depth === undefined ? null : depthLabel(answer.depth),
          ]
            .filter(Boolean)
            .join(' · ')}
        </span>
      )}
    </div>
  );
}
