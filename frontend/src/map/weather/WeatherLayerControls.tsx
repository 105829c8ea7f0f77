// The controls of one weather layer (opacity, value range, colour step and scale, value
// labels), shown under an active node of the drawer's tree and in a rail entry's
// settings popover. Sliders act when let go, so dragging does not redraw the layer at
// every step.
import { useEffect, useId, useState } from 'react';

import { Checkbox } from '../../ui/Checkbox';
import { Select, type SelectOption } from '../../ui/Select';
import { RangeSlider, Slider } from '../../ui/Slider';
import type { LayerSettings, RangeControl } from './layerControls';
import { RailSettingsPopover } from '../rail/RailSettingsButton';
import { useWeatherText } from './useWeatherText';
import { changeLayerSettings, layerSettings, type WeatherLayerSpec } from './weatherLayerState';
import { useWeatherTreeText, type WeatherTreeTextKey } from './weatherTreeTexts';

const SCALE_WORDS: Record<string, WeatherTreeTextKey> = { Default: 'scaleDefault', White: 'scaleWhite' };

const trim = (value: number) => String(Math.round(value * 100) / 100);

function Opacity({ value, onCommit }: { value: number; onCommit(value: number): void }) {
  const label = useWeatherText()('opacity');
  // What the thumb shows while dragged, back to the layer's value whenever that changes.
  const [draft, setDraft] = useState(value);
  useEffect(() => setDraft(value), [value]);
  const shown = `${Math.round(draft * 100)}%`;
  // A div, not a label: a label would name the output shown beside the slider.
  return (
    <div className="sv-layer-control">
      <span aria-hidden>
        {label} <output>{shown}</output>
      </span>
      <Slider
        aria-label={label}
        aria-valuetext={shown}
        min={0}
        max={1}
        step={0.05}
        value={draft}
        onValueChange={setDraft}
        onValueCommit={(next) => next !== value && onCommit(next)}
      />
    </div>
  );
}

function Range({
  range,
  value,
  onCommit,
}: {
  range: RangeControl;
  value: { min: number; max: number };
  onCommit(value: { min: number; max: number }): void;
}) {
  const text = useWeatherTreeText();
  const id = useId();
  const { min, max } = value;
  const [draft, setDraft] = useState<[number, number]>([min, max]);
  useEffect(() => setDraft([min, max]), [min, max]);
  return (
    // A group named by its heading, not a fieldset: the web view leaves a legend's height
    // of blank space under a fieldset's content.
    <div className="sv-layer-range" role="group" aria-labelledby={`${id}-range`}>
      <span id={`${id}-range`} className="sv-layer-range-head">
        {text('range')} ({range.unit}){' '}
        <output aria-hidden>
          {trim(draft[0])} – {trim(draft[1])}
        </output>
      </span>
      <RangeSlider
        labels={[text('from'), text('to')]}
        min={range.min}
        max={range.max}
        step={range.step}
        value={draft}
        onValueChange={setDraft}
        onValueCommit={([lo, hi]) => (lo !== min || hi !== max) && onCommit({ min: lo, max: hi })}
      />
    </div>
  );
}

// A named list of choices, sized to the small type of the controls around it.
function Choice({
  label,
  value,
  onChange,
  options,
}: {
  label: string;
  value: string;
  onChange(value: string): void;
  options: ReadonlyArray<SelectOption<string>>;
}) {
  return (
    <div className="sv-layer-control">
      <span aria-hidden>{label}</span>
      <Select
        aria-label={label}
        size="sm"
        className="tw-h-7 tw-rounded-md tw-text-xs"
        value={value}
        onValueChange={onChange}
        options={options}
      />
    </div>
  );
}

export function WeatherLayerControls({ spec }: { spec: WeatherLayerSpec }) {
  const text = useWeatherTreeText();
  const [settings, setSettings] = useState<LayerSettings>(() => layerSettings(spec));
  const { controls } = spec;
  const change = (patch: LayerSettings) => {
    changeLayerSettings(spec, patch);
    setSettings(layerSettings(spec));
  };
  const { range, interval, colorScales } = controls;
  const current = settings.range ?? (range ? { min: range.min, max: range.max } : undefined);
  return (
    <div className="sv-layer-controls" data-layer-controls={spec.stateId}>
      <Opacity value={settings.opacity ?? 1} onCommit={(opacity) => change({ opacity })} />
      {range && current && (
        <Range range={range} value={current} onCommit={(next) => change({ range: next })} />
      )}
      {interval && interval.choices.length > 1 && (
        <Choice
          label={text('interval')}
          value={String(settings.interval ?? interval.value)}
          onChange={(next) => change({ interval: Number(next) })}
          options={interval.choices.map((choice) => ({
            value: String(choice),
            label: choice === 0 ? text('smooth') : `${choice} ${interval.unit ?? ''}`.trim(),
          }))}
        />
      )}
      {colorScales && colorScales.length > 1 && (
        <Choice
          label={text('colorScale')}
          value={settings.colorScale ?? colorScales[0]}
          onChange={(colorScale) => change({ colorScale })}
          options={colorScales.map((scale) => ({
            value: scale,
            label: SCALE_WORDS[scale] ? text(SCALE_WORDS[scale]) : scale,
          }))}
        />
      )}
      {controls.labels && (
        <Checkbox
          className="tw-items-center"
          checked={settings.labels === true}
          onCheckedChange={(labels) => change({ labels })}
        >
          {text('showText')}
        </Checkbox>
      )}
    </div>
  );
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
  const label = `${name}: ${text('settings')}`;
  return (
    <RailSettingsPopover label={label} className="sv-weather-popover">
      <h4 className="tw-mb-1 tw-font-semibold">{title ?? name}</h4>
      <WeatherLayerControls spec={spec} />
    </RailSettingsPopover>
  );
}
