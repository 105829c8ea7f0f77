// One colour legend: the bar with its histogram, the ramp inside the range, draggable
// and typeable limits, ticks, the pivot mark and the words at the ends.
import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';

import { Input } from '../../../ui/Input';
import type { Language } from '../../../i18n/locale';
import { cssGradient, equalisedStops, pivotOf, transferOf, type Range } from '../colourScales';
import { DEFAULT_FOOTPRINT_COLOR, paletteStops } from '../engine/instanceColours';
import type { LayerInstance } from '../engine/types';
import { layerTitle } from '../format/layerNames';
import { formatPlain, limitFieldText, readTypedLimit, twoWaysWords } from '../format/numbers';
import { currentRange, isAutoScale } from '../format/ranges';
import { displaySpec, displayUnit } from '../format/units';
import { fill, type ReadingTexts } from '../readingTexts';
import type { OceanCatalog, OceanLayerSpec, OceanStats } from '../types';
import { endWords } from './endWords';
import {
  histogramBars,
  legendDomain,
  legendTicks,
  limitLabels,
  moveHandle,
  positionOf,
  stepHandle,
  typedLimit,
  valueAt,
} from './legendScale';

export interface OceanLegendProps {
  instance: LayerInstance;
  spec: OceanLayerSpec;
  catalog: OceanCatalog;
  lang: Language;
  s: ReadingTexts;
  stats?: OceanStats;
  autoRange?: Range;
  sharedDepth?: number | null;
  // "data of Wed 17/12" while the layer draws another day than the map's.
  dayMark?: string | null;
  onPatch(patch: Partial<LayerInstance>): void;
}

type End = 'low' | 'high';

const clampPercent = (p: number) => Math.min(100, Math.max(0, p));

export function OceanLegend({
  instance,
  spec,
  catalog,
  lang,
  s,
  stats,
  autoRange,
  sharedDepth,
  dayMark,
  onPatch,
}: OceanLegendProps) {
  const colour = instance.presentation === 'color';
  const footprint = instance.presentation === 'footprint';
  const auto = isAutoScale(instance);
  const range = currentRange(instance, spec, auto ? autoRange : undefined);
  const [dragging, setDragging] = useState<{ end: End; domain: Range } | null>(null);
  const [editing, setEditing] = useState<End | null>(null);
  // Both readings of a typed limit such as "1.500", asked about while its field stays open.
  const [question, setQuestion] = useState<string | null>(null);
  const questionId = useId();
  const liveDomain = useMemo(() => legendDomain(spec, range, stats), [spec, range[0], range[1], stats]); // eslint-disable-line react-hooks/exhaustive-deps
  const domain = dragging?.domain ?? liveDomain;
  const { factor } = displayUnit(spec);
  const shown = displaySpec(spec);
  const barRef = useRef<HTMLDivElement>(null);
  const frame = useRef<number | null>(null);
  const pending = useRef<Range | null>(null);

  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
    },
    [],
  );

  const title = layerTitle(spec, lang, instance, sharedDepth);
  const transfer = transferOf(spec);
  const pivot = colour && auto ? pivotOf(spec, instance, stats) : undefined;
  const stops = colour
    ? equalisedStops(paletteStops(catalog, instance, spec), transfer, instance.contrast, range, stats, pivot)
    : [];
  const boosted = colour && instance.contrast === 'equalize' && !!stats?.histogram;
  const lowPct = clampPercent(positionOf(spec, domain, range[0]));
  const highPct = clampPercent(positionOf(spec, domain, range[1]));
  const ticks = legendTicks(spec, domain, factor);
  const bars = histogramBars(spec, domain, range, stats);
  const align = limitLabels(lowPct, highPct);
  const fpColour = instance.footprintColor ?? DEFAULT_FOOTPRINT_COLOR;
  const hideOutside = footprint || instance.hideOutOfRange === true;
  const steps = instance.discrete ? Math.max(2, Math.round(instance.steps ?? 12)) : 0;
  const first = stops[0]?.color;
  const last = stops[stops.length - 1]?.color;

  // At most one range change per animation frame while dragging.
  const apply = (next: Range) => {
    pending.current = next;
    if (frame.current !== null) return;
    frame.current = requestAnimationFrame(() => {
      frame.current = null;
      if (pending.current) onPatch({ rangeMode: 'manual', range: pending.current });
    });
  };

  const valueFromPointer = (clientX: number, d: Range) => {
    const rect = barRef.current?.getBoundingClientRect();
    if (!rect || rect.width <= 0) return undefined;
    return valueAt(spec, d, ((clientX - rect.left) / rect.width) * 100);
  };

  const press = (end: End) => (event: PointerEvent<HTMLButtonElement>) => {
    // Only the primary button drags.
    if (event.button > 0) return;
    event.currentTarget.setPointerCapture?.(event.pointerId);
    setDragging({ end, domain: liveDomain });
    if (auto) onPatch({ rangeMode: 'manual', range });
  };

  const drag = (event: PointerEvent<HTMLButtonElement>) => {
    if (!dragging) return;
    const v = valueFromPointer(event.clientX, dragging.domain);
    if (v !== undefined) apply(moveHandle(spec, dragging.domain, pending.current ?? range, dragging.end, v));
  };

  const release = (event: PointerEvent<HTMLButtonElement>) => {
    if (!dragging) return;
    event.currentTarget.releasePointerCapture?.(event.pointerId);
    if (frame.current !== null) cancelAnimationFrame(frame.current);
    frame.current = null;
    if (pending.current) onPatch({ rangeMode: 'manual', range: pending.current });
    pending.current = null;
    setDragging(null);
  };

  const key = (end: End) => (event: KeyboardEvent<HTMLButtonElement>) => {
    const direction =
      event.key === 'ArrowRight' || event.key === 'ArrowUp'
        ? 1
        : event.key === 'ArrowLeft' || event.key === 'ArrowDown'
          ? -1
          : 0;
    if (!direction) return;
    event.preventDefault();
    onPatch({ rangeMode: 'manual', range: stepHandle(spec, domain, range, end, direction, event.shiftKey) });
  };

  const endValue = (end: End) => (end === 'low' ? range[0] : range[1]);
  const fieldText = (end: End) => limitFieldText(shown, endValue(end) * factor);
  const openField = (end: End) => {
    setEditing(end);
    setQuestion(null);
  };
  const closeField = () => {
    setEditing(null);
    setQuestion(null);
  };
  const commitTyped = (end: End, text: string) => {
    // The field's own text is the limit it was written from, to the last digit.
    const typed = text === fieldText(end) ? { value: endValue(end) * factor } : readTypedLimit(shown, text);
    if (typed !== null && 'whole' in typed)
      return setQuestion(fill(s.limitTwoWays, twoWaysWords(shown, text, typed)));
    closeField();
    if (typed === null) return;
    onPatch({ rangeMode: 'manual', range: typedLimit(spec, range, end, typed.value / factor) });
  };

  const labelText = (v: number) => formatPlain(shown, v * factor);
  const labelClass = (a: 'centre' | 'end' | 'start') =>
    a === 'centre' ? 'tw--translate-x-1/2' : a === 'end' ? 'tw--translate-x-full' : '';

  const ramp = colour ? cssGradient(stops, steps) : `linear-gradient(to right, ${fpColour}, ${fpColour})`;
  const [lowWord, highWord] = endWords(spec.id, lang, instance.centerOn === 'median');

  return (
    <div
      className="sv-legend tw-w-64 tw-rounded-md tw-bg-sea-950/85 tw-px-2.5 tw-py-1.5 tw-text-[11px] tw-text-sea-100 tw-shadow-lg"
      data-uid={instance.uid}
    >
      <div className="tw-flex tw-items-center tw-gap-1.5">
        {footprint && (
          <span
            className="tw-inline-block tw-h-2.5 tw-w-2.5 tw-rounded-sm"
            style={{ background: fpColour }}
          />
        )}
        <span className="tw-truncate tw-font-medium">
          {title.name}
          {title.depth ? ` · ${title.depth}` : ''}
        </span>
        {title.unit && <span className="tw-text-sea-300">{title.unit}</span>}
        {boosted && (
          <span
            className="sv-legend-contrast tw-text-amber-300"
            title={s.legendContrastTip}
            aria-label={s.legendContrastTip}
          >
            ◐
          </span>
        )}
        {colour && (
          <button
            type="button"
            className="sv-legend-mode tw-ml-auto tw-rounded tw-border tw-border-sea-600 tw-px-1 tw-font-mono tw-leading-4 hover:tw-bg-sea-800"
            title={auto ? s.legendAutoTip : s.legendManualTip}
            onClick={() => onPatch(auto ? { rangeMode: 'manual', range } : { rangeMode: 'auto' })}
          >
            {auto ? 'A' : 'M'}
          </button>
        )}
      </div>
      {dayMark && (
        <div
          className="sv-legend-day tw-mt-0.5 tw-truncate tw-rounded-sm tw-bg-amber-300/15 tw-px-1 tw-text-amber-200"
          title={s.dataOfDayHint}
        >
          {dayMark}
        </div>
      )}
      <div ref={barRef} className="sv-legend-bar tw-relative tw-mt-4 tw-h-3.5" title={s.legendDragHint}>
        <div className="tw-absolute tw-inset-x-0 tw-bottom-full tw-h-3 tw-pointer-events-none">
          {bars.map((bar, k) => (
            <span
              key={k}
              className={
                bar.inside
                  ? 'tw-absolute tw-bottom-0 tw-bg-sea-100/70'
                  : 'tw-absolute tw-bottom-0 tw-bg-sea-400/35'
              }
              style={{ left: `${bar.left}%`, width: `${bar.width}%`, height: `${bar.height * 100}%` }}
            />
          ))}
        </div>
        <div className="tw-absolute tw-inset-0 tw-overflow-hidden tw-rounded-sm tw-ring-1 tw-ring-sea-700">
          {!hideOutside && first && (
            <span
              className="tw-absolute tw-inset-y-0 tw-left-0"
              style={{ width: `${lowPct}%`, background: first }}
            />
          )}
          <span
            className="sv-legend-ramp tw-absolute tw-inset-y-0"
            style={{
              left: `${lowPct}%`,
              width: `${Math.max(0, highPct - lowPct)}%`,
              background: ramp,
              opacity: footprint ? 0.75 : 1,
            }}
          />
          {!hideOutside && last && (
            <span
              className="tw-absolute tw-inset-y-0 tw-right-0"
              style={{ width: `${100 - highPct}%`, background: last }}
            />
          )}
        </div>
        {pivot !== undefined && (
          <span
            className="sv-legend-pivot tw-absolute tw--top-0.5 tw--bottom-0.5 tw-w-0.5 tw-bg-white"
            style={{ left: `${clampPercent(positionOf(spec, domain, pivot))}%` }}
            title={fill(s.pivotTip, { value: `${labelText(pivot)}${title.unit ? ` ${title.unit}` : ''}` })}
          />
        )}
        {(['low', 'high'] as const).map((end) => (
          <button
            key={end}
            type="button"
            role="slider"
            aria-valuenow={end === 'low' ? range[0] : range[1]}
            aria-label={end === 'low' ? lowWord : highWord}
            className={`sv-legend-handle sv-legend-handle-${end} tw-absolute tw--top-1 tw--bottom-1 tw-w-2 tw--translate-x-1/2 tw-cursor-ew-resize tw-rounded-sm tw-border tw-border-sea-950 tw-bg-white focus:tw-outline-none focus:tw-ring-2 focus:tw-ring-amber-300`}
            style={{ left: `${end === 'low' ? lowPct : highPct}%`, touchAction: 'none' }}
            onPointerDown={press(end)}
            onPointerMove={drag}
            onPointerUp={release}
            onPointerCancel={release}
            onKeyDown={key(end)}
          />
        ))}
      </div>
      <div className="tw-relative tw-mt-1 tw-h-4">
        {(['low', 'high'] as const).map((end) =>
          editing === end ? (
            <Input
              key={end}
              size="sm"
              autoFocus
              className="sv-legend-edit tw-absolute tw-h-5 tw-w-16 tw-rounded tw-px-1 tw-text-[11px]"
              style={{ left: `${end === 'low' ? lowPct : highPct}%` }}
              defaultValue={fieldText(end)}
              title={s.editLimit}
              aria-label={s.editLimit}
              aria-invalid={question !== null || undefined}
              aria-describedby={question !== null ? questionId : undefined}
              onKeyDown={(e) => {
                if (e.key === 'Enter') commitTyped(end, e.currentTarget.value);
                if (e.key === 'Escape') closeField();
              }}
              onBlur={(e) => editing === end && commitTyped(end, e.currentTarget.value)}
            />
          ) : (
            <span
              key={end}
              role="button"
              tabIndex={0}
              className={`sv-legend-limit sv-legend-limit-${end} tw-absolute tw-whitespace-nowrap tw-font-medium tw-text-white ${labelClass(align[end])}`}
              style={{ left: `${end === 'low' ? lowPct : highPct}%` }}
              title={s.legendDragHint}
              onDoubleClick={() => openField(end)}
              onKeyDown={(e) => e.key === 'Enter' && openField(end)}
            >
              {labelText(end === 'low' ? range[0] : range[1])}
            </span>
          ),
        )}
      </div>
      {question !== null && (
        <p id={questionId} role="alert" className="sv-legend-question tw-mt-1 tw-text-[11px] tw-text-red-300">
          {question}
        </p>
      )}
      <div className="tw-relative tw-h-3 tw-text-[10px] tw-text-sea-300">
        {ticks.map((tick) => (
          <span
            key={tick.value}
            className="sv-legend-tick tw-absolute tw--translate-x-1/2"
            style={{ left: `${tick.percent}%` }}
          >
            {tick.label}
          </span>
        ))}
      </div>
      {!footprint && (
        <div className="sv-legend-ends tw-mt-0.5 tw-flex tw-justify-between tw-text-[10px] tw-text-sea-300">
          <span>{lowWord}</span>
          <span>{highWord}</span>
        </div>
      )}
    </div>
  );
}
