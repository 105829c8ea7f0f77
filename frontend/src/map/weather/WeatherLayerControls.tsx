// The controls of one weather layer (opacity, value range, colour step and scale, value
// labels), shown under an active node of the drawer's tree and in a rail entry's
// settings popover. Sliders act when let go, so dragging does not redraw the layer at
// every step.
import { type CSSProperties, useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';

import type { LayerSettings } from './layerControls';
import { RailSettingsButton } from '../rail/RailSettingsButton';
import { useOutsideClose } from '../rail/useOutsideClose';
import { useWeatherText } from './useWeatherText';
import { changeLayerSettings, layerSettings, type WeatherLayerSpec } from './weatherLayerState';
import { useWeatherTreeText, type WeatherTreeTextKey } from './weatherTreeTexts';

const SCALE_WORDS: Record<string, WeatherTreeTextKey> = { Default: 'scaleDefault', White: 'scaleWhite' };

const trim = (value: number) => String(Math.round(value * 100) / 100);

function Slider({
  label,
  value,
  min,
  max,
  step,
  shown,
  onCommit,
}: {
  label: string;
  value: number;
  min: number;
  max: number;
  step: number;
  shown: (value: number) => string;
  onCommit(value: number): void;
}) {
  const [draft, setDraft] = useState(value);
  useEffect(() => setDraft(value), [value]);
  const commit = () => {
    if (draft !== value) onCommit(draft);
  };
  // A div, not a label: a label would name the output shown beside the slider.
  return (
    <div className="sv-layer-control">
      <span aria-hidden>
        {label} <output>{shown(draft)}</output>
      </span>
      <input
        type="range"
        min={min}
        max={max}
        step={step}
        value={draft}
        aria-label={label}
        onChange={(event) => setDraft(Number(event.target.value))}
        onPointerUp={commit}
        onKeyUp={commit}
        onBlur={commit}
      />
    </div>
  );
}

export function WeatherLayerControls({ spec }: { spec: WeatherLayerSpec }) {
  const weatherText = useWeatherText();
  const text = useWeatherTreeText();
  const [settings, setSettings] = useState<LayerSettings>(() => layerSettings(spec));
  const { controls } = spec;
  const change = (patch: LayerSettings) => {
    changeLayerSettings(spec, patch);
    setSettings(layerSettings(spec));
  };
  const range = controls.range;
  const current = settings.range ?? (range ? { min: range.min, max: range.max } : undefined);
  return (
    <div className="sv-layer-controls" data-layer-controls={spec.stateId}>
      <Slider
        label={weatherText('opacity')}
        value={settings.opacity ?? 1}
        min={0}
        max={1}
        step={0.05}
        shown={(v) => `${Math.round(v * 100)}%`}
        onCommit={(opacity) => change({ opacity })}
      />
      {range && current && (
        <fieldset className="sv-layer-range">
          <legend>
            {text('range')} ({range.unit})
          </legend>
          <Slider
            label={text('from')}
            value={current.min}
            min={range.min}
            max={range.max}
            step={range.step}
            shown={trim}
            onCommit={(min) => change({ range: { min: Math.min(min, current.max), max: current.max } })}
          />
          <Slider
            label={text('to')}
            value={current.max}
            min={range.min}
            max={range.max}
            step={range.step}
            shown={trim}
            onCommit={(max) => change({ range: { min: current.min, max: Math.max(max, current.min) } })}
          />
        </fieldset>
      )}
      {controls.interval && controls.interval.choices.length > 1 && (
        <label className="sv-layer-control">
          <span>{text('interval')}</span>
          <select
            value={settings.interval ?? controls.interval.value}
            onChange={(event) => change({ interval: Number(event.target.value) })}
          >
            {controls.interval.choices.map((choice) => (
              <option key={choice} value={choice}>
                {choice === 0 ? text('smooth') : `${choice} ${controls.interval?.unit ?? ''}`.trim()}
              </option>
            ))}
          </select>
        </label>
      )}
      {controls.colorScales && controls.colorScales.length > 1 && (
        <label className="sv-layer-control">
          <span>{text('colorScale')}</span>
          <select
            value={settings.colorScale ?? controls.colorScales[0]}
            onChange={(event) => change({ colorScale: event.target.value })}
          >
            {controls.colorScales.map((scale) => (
              <option key={scale} value={scale}>
                {SCALE_WORDS[scale] ? text(SCALE_WORDS[scale]) : scale}
              </option>
            ))}
          </select>
        </label>
      )}
      {controls.labels && (
        <label className="sv-layer-switch">
          <input
            type="checkbox"
            checked={settings.labels === true}
            onChange={(event) => change({ labels: event.target.checked })}
          />
          {text('showText')}
        </label>
      )}
    </div>
  );
}

function below(anchor: HTMLElement | null): CSSProperties {
  const box = anchor?.getBoundingClientRect();
  return { position: 'fixed', top: (box?.bottom ?? 0) + 6, left: box?.left ?? 0 };
}

// The settings button of an active rail entry, with its layer's controls in a popover.
export function WeatherSettingsButton({
  spec,
  name,
  title,
}: {
  spec: WeatherLayerSpec;
  name: string;
  title?: string;
}) {
  const text = useWeatherTreeText();
  const [open, setOpen] = useState(false);
  const place = useRef<HTMLSpanElement>(null);
  const popover = useRef<HTMLDivElement>(null);
  useOutsideClose(open, () => setOpen(false), [place, popover]);
  const label = `${name}: ${text('settings')}`;
  return (
    <span ref={place} className="pl-fish-settings">
      <RailSettingsButton label={label} open={open} onToggle={() => setOpen(!open)} />
      {open &&
        // On the page's top level: the rail column clips what overflows it.
        createPortal(
          <div
            ref={popover}
            className="pl-fish-popover sv-weather-popover"
            role="dialog"
            aria-label={label}
            style={below(place.current)}
          >
            <h4>{title ?? name}</h4>
            <WeatherLayerControls spec={spec} />
          </div>,
          document.body,
        )}
    </span>
  );
}
