// The status strip under the chart: the position under the mouse and, per visible layer
// and level, the value there with the colour the map paints it.
import type { Map as MapLibreMap, MapMouseEvent } from 'maplibre-gl';
import { useEffect, useMemo, useRef } from 'react';

import { type Language, LOCALE_TAG_OF } from '../../../i18n/locale';
import { dayName, localDayOf, noonOfDay } from '../../mapDay';
import { useDayReading } from '../../useDayReading';
import type { OceanEngine, SampleAnswer } from '../engine/oceanEngine';
import type { LayerInstance } from '../engine/types';
import { depthLabel } from '../format/numbers';
import { degreesMinutes, placeText } from '../format/places';
import { fill, type ReadingTexts } from '../readingTexts';
import type { OceanCatalog, OceanLayerSpec } from '../types';
import { CursorSampler, type LngLat } from './cursorSampler';
import { useCursorSampleStore, useShownSample } from './cursorSampleStore';
import { readoutRows, valuesDay } from './readoutRows';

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
  const position = useCursorSampleStore((st) => st.position);
  const shown = useShownSample();
  const today = useDayReading(localDayOf);
  const sampler = useRef<CursorSampler<SampleAnswer> | null>(null);

  useEffect(() => {
    const store = useCursorSampleStore.getState();
    const current = new CursorSampler<SampleAnswer>(
      (at, signal) => engine.sampleAt(at, signal),
      store.setSample,
      undefined,
      store.setFailedAt,
    );
    sampler.current = current;
    const move = (event: MapMouseEvent) => {
      const at = { lng: event.lngLat.lng, lat: event.lngLat.lat };
      store.setPosition(at);
      current.move(at);
    };
    const out = () => {
      store.setPosition(null);
      current.out();
      store.setLive(false);
    };
    map.on('mousemove', move);
    map.on('mouseout', out);
    return () => {
      map.off('mousemove', move);
      map.off('mouseout', out);
      current.out();
      store.setPosition(null);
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

  const answer = shown?.answer ?? null;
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
  const chartDay = props.day ?? today;
  const footerDay = answer ? valuesDay(rows, answer, chartDay) : undefined;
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
          {row.day && row.day !== footerDay && (
            <>
              <span className="tw-text-sea-400">·</span>
              <DayName day={row.day} chartDay={chartDay} lang={lang} className="sv-cursor-row-day" />
            </>
          )}
        </span>
      ))}
      {answer && (
        <ReadoutFooter
          answer={answer}
          day={footerDay}
          chartDay={chartDay}
          elsewhere={shown?.elsewhere}
          lang={lang}
          s={s}
        />
      )}
    </div>
  );
}

// A day as the day bar names it; marked while it is not the chart's day.
function DayName(props: { day: string; chartDay: string; lang: Language; className: string }) {
  const other = props.day !== props.chartDay;
  return (
    <span
      className={`${props.className}${other ? ' is-other-day tw-text-amber-300' : ''}`}
      data-day={props.day}
    >
      {dayName(noonOfDay(props.day), LOCALE_TAG_OF[props.lang])}
    </span>
  );
}

// The footer says what the values shown are: their place when it is not the cursor's
// (a failed sample keeps the last answer), their day, and the answer's depth.
function ReadoutFooter(props: {
  answer: SampleAnswer;
  day: string | undefined;
  chartDay: string;
  elsewhere: LngLat | undefined;
  lang: Language;
  s: ReadingTexts;
}) {
  const { answer, day, elsewhere } = props;
  const depth = answer.depth === null || answer.depth === undefined ? null : depthLabel(answer.depth);
  const parts = [
    elsewhere && (
      <span key="place" className="sv-cursor-elsewhere tw-text-amber-300">
        {fill(props.s.cursorValuesAt, { place: placeText(elsewhere) })}
      </span>
    ),
    day && (
      <DayName key="day" day={day} chartDay={props.chartDay} lang={props.lang} className="sv-cursor-day" />
    ),
    depth,
  ].filter(Boolean);
  if (parts.length === 0) return null;
  return (
    <span className="sv-cursor-footer tw-text-sea-400">
      {parts.flatMap((part, k) => (k === 0 ? [part] : [' · ', part]))}
    </span>
  );
}
