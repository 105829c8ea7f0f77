// The settings of an expanded stack row: presentation first, then those of the
// presentation, then depth, opacity and notes about the data.
import { type ReactNode, useEffect, useState } from 'react';

import { Input } from '../../../ui/Input';
import { Segmented } from '../../../ui/Segmented';
import { Select } from '../../../ui/Select';
import { Slider } from '../../../ui/Slider';
import { Switch } from '../../../ui/Switch';
import { FOOTPRINT_COLOURS, LINE_COLOURS } from '../colourScales';
import type { LayerInstance, Presentation } from '../engine/types';
import { failureText } from '../format/failures';
import { catalogText } from '../format/layerNames';
import { depthLevelText, formatFrontLevel } from '../format/numbers';
import { currentRange, staleText } from '../format/ranges';
import { isMultiDepth, nearestDepth } from '../layerDepth';
import { useOcean } from '../panel/context';
import { useDayNotes } from '../panel/drawnDay';
import { PRESENTATION_ICONS, presentationNameKey } from '../panel/presentationIcons';
import { supportedPresentations } from '../stack/instances';
import { useOceanRuntimeStore } from '../stack/runtimeStore';
import { switchLayerPresentation, useOceanStackStore } from '../stack/stackStore';
import { oceanText } from '../texts';
import type { OceanLayerSpec } from '../types';
import { PalettePicker } from './PalettePicker';
import { RangeEditor } from './RangeEditor';
import { typedSteps } from './rangeMath';
import { onScreenRange, relativePatch } from './settingsRules';
import { Swatches } from './Swatches';

// From this zoom on, a colour layer may write its values on the map.
export const ZOOM_VALUES_FROM = 7;
const FOOTPRINT_CHOICES = [...FOOTPRINT_COLOURS, '#ff2bd6', '#60a5fa'];

const layerUpdater = (uid: string) => (patch: Partial<LayerInstance>) =>
  useOceanStackStore.getState().updateLayer(uid, patch);

interface Props {
  instance: LayerInstance;
  spec: OceanLayerSpec;
}

function Field({ label, hint, children }: { label: string; hint?: string; children: ReactNode }) {
  return (
    <div className="sv-ocean-field">
      <span className="sv-ocean-field-label" title={hint}>
        {label}
      </span>
      <div className="sv-ocean-field-control">{children}</div>
    </div>
  );
}

// A kit slider between its end words, with the value written after it.
function LabelledSlider(props: {
  label: string;
  min: number;
  max: number;
  step: number;
  value: number;
  onChange(v: number): void;
  start?: string;
  end?: string;
  shown?: string;
}) {
  return (
    <div className="sv-ocean-slider">
      {props.start && <span className="is-dim">{props.start}</span>}
      <Slider
        aria-label={props.label}
        aria-valuetext={props.shown}
        min={props.min}
        max={props.max}
        step={props.step}
        value={props.value}
        onValueChange={props.onChange}
      />
      {props.end && <span className="is-dim">{props.end}</span>}
      {props.shown && <span>{props.shown}</span>}
    </div>
  );
}

function StepsField({ value, onChange, label }: { value: number; onChange(n: number): void; label: string }) {
  const [text, setText] = useState(String(value));
  useEffect(() => setText(String(value)), [value]);
  const commit = () => {
    const steps = typedSteps(text);
    if (steps === null) setText(String(value));
    else {
      setText(String(steps));
      onChange(steps);
    }
  };
  return (
    <Input
      size="sm"
      inputMode="numeric"
      className="sv-ocean-steps tw-w-14 tw-px-2"
      aria-label={label}
      value={text}
      onChange={(e) => setText(e.target.value)}
      onBlur={commit}
      onKeyDown={(e) => e.key === 'Enter' && commit()}
    />
  );
}

function ColourSettings({ instance, spec }: Props) {
  const { s } = useOcean();
  const update = layerUpdater(instance.uid);
  const autoRange = useOceanRuntimeStore((st) => st.autoRanges[instance.uid]);
  const stats = useOceanRuntimeStore((st) => st.stats[instance.uid]);
  const auto = (instance.rangeMode ?? 'auto') === 'auto';
  const range = currentRange(instance, spec, autoRange);
  const fromScreen = onScreenRange(instance, spec, autoRange, stats);
  const steps = instance.steps ?? 12;
  return (
    <>
      <Field label={s.palette}>
        <PalettePicker
          value={instance.paletteId}
          steps={instance.discrete ? steps : 0}
          onChange={(paletteId) => update({ paletteId })}
        />
      </Field>
      <Field label={s.steps}>
        <Segmented
          aria-label={s.steps}
          value={instance.discrete ? 'discrete' : 'continuous'}
          options={[
            { value: 'continuous', label: s.continuous },
            { value: 'discrete', label: s.discrete },
          ]}
          onChange={(v) => update({ discrete: v === 'discrete' })}
        />
        {instance.discrete && (
          <StepsField label={s.steps} value={steps} onChange={(n) => update({ steps: n })} />
        )}
      </Field>
      <Field label={s.rangeMode}>
        <Segmented
          aria-label={s.rangeMode}
          value={auto ? 'auto' : 'manual'}
          options={[
            { value: 'auto', label: s.auto },
            { value: 'manual', label: s.manual },
          ]}
          onChange={(v) => update(v === 'auto' ? { rangeMode: 'auto' } : { rangeMode: 'manual', range })}
        />
        <button
          type="button"
          className="sv-ocean-small-button"
          title={fromScreen ? s.autoValueHint : s.autoValueWaiting}
          disabled={!fromScreen}
          onClick={() => fromScreen && update({ rangeMode: 'manual', range: fromScreen })}
        >
          {s.autoValue}
        </button>
      </Field>
      <Field label={s.range}>
        <RangeEditor
          instance={instance}
          spec={spec}
          range={range}
          stats={stats}
          onChange={(next) => update({ rangeMode: 'manual', range: next })}
        />
      </Field>
      <Field label={s.contrast} hint={s.contrastHint}>
        <Segmented
          aria-label={s.contrast}
          value={instance.contrast === 'equalize' ? 'equalize' : 'linear'}
          options={[
            { value: 'linear', label: s.contrastLinear },
            { value: 'equalize', label: s.contrastEqualize },
          ]}
          onChange={(contrast) => update({ contrast })}
        />
      </Field>
      {auto && (
        <Field label={s.relative} hint={s.relativeHint}>
          <Switch
            aria-label={s.relative}
            checked={instance.centerOn === 'median'}
            onCheckedChange={(on) => update(relativePatch(instance, spec, on))}
          />
        </Field>
      )}
      <Field label={s.hideOutOfRange} hint={s.hideOutOfRangeHint}>
        <Switch
          aria-label={s.hideOutOfRange}
          checked={instance.hideOutOfRange === true}
          onCheckedChange={(hideOutOfRange) => update({ hideOutOfRange })}
        />
      </Field>
      <Field label={s.zoomValues} hint={oceanText(s, 'zoomValuesHint', { z: ZOOM_VALUES_FROM })}>
        <Switch
          aria-label={s.zoomValues}
          checked={instance.zoomValues !== false}
          onCheckedChange={(zoomValues) => update({ zoomValues })}
        />
      </Field>
      {spec.id === 'ocean-depth' && (
        <Field label={s.terrainShading}>
          <LabelledSlider
            label={s.terrainShading}
            min={0}
            max={100}
            step={5}
            value={Math.round((instance.terrainShading ?? 0.5) * 100)}
            shown={
              (instance.terrainShading ?? 0.5) > 0
                ? `${Math.round((instance.terrainShading ?? 0.5) * 100)} %`
                : s.off
            }
            onChange={(v) => update({ terrainShading: v / 100 })}
          />
        </Field>
      )}
    </>
  );
}

function LineSettings({ instance, colourKey }: Props & { colourKey: 'isolineColor' | 'arrowColor' }) {
  const { s } = useOcean();
  const update = layerUpdater(instance.uid);
  const isoline = instance.presentation === 'isoline';
  const densityKey = isoline ? 'isolineDensity' : 'density';
  const colour = instance[colourKey];
  return (
    <>
      <Field label={s.color}>
        <Swatches
          label={s.color}
          colours={LINE_COLOURS}
          value={colour}
          named={[
            { value: 'auto', label: s.autoContrast, hint: s.autoContrastHint },
            { value: 'palette', label: s.followPalette },
          ]}
          onChange={(v) => update({ [colourKey]: v })}
        />
      </Field>
      {colour === 'palette' && (
        <Field label={s.palette}>
          <PalettePicker
            value={instance.paletteId}
            steps={0}
            onChange={(paletteId) => update({ paletteId })}
          />
        </Field>
      )}
      <Field label={s.density}>
        <LabelledSlider
          label={s.density}
          min={1}
          max={5}
          step={1}
          value={instance[densityKey] ?? 3}
          start={s.sparse}
          end={s.dense}
          onChange={(v) => update({ [densityKey]: v })}
        />
      </Field>
      {isoline && (
        <>
          <Field label={s.labels}>
            <Switch
              aria-label={s.labels}
              checked={instance.isolineLabels !== false}
              onCheckedChange={(isolineLabels) => update({ isolineLabels })}
            />
          </Field>
          <Field label={s.smoothing}>
            <LabelledSlider
              label={s.smoothing}
              min={0}
              max={3}
              step={1}
              value={instance.smoothing ?? 1}
              shown={String(instance.smoothing ?? 1)}
              onChange={(smoothing) => update({ smoothing })}
            />
          </Field>
        </>
      )}
    </>
  );
}

function FrontSettings({ instance, spec }: Props) {
  const { s } = useOcean();
  const update = layerUpdater(instance.uid);
  const levels = useOceanRuntimeStore((st) => st.fronts[instance.uid]);
  const threshold = instance.frontThreshold ?? 0.6;
  const hint = levels
    ? `${oceanText(s, 'frontValue', { value: formatFrontLevel(spec, levels.threshold) })} · ${oceanText(s, 'frontMax', { value: formatFrontLevel(spec, levels.max) })}`
    : undefined;
  return (
    <>
      <Field label={s.threshold} hint={hint}>
        <LabelledSlider
          label={s.threshold}
          min={0}
          max={1}
          step={0.01}
          value={threshold}
          start={s.weak}
          end={s.strong}
          onChange={(frontThreshold) => update({ frontThreshold })}
        />
      </Field>
      {hint && <p className="sv-ocean-note">{hint}</p>}
      <Field label={s.color}>
        <Swatches
          label={s.color}
          colours={LINE_COLOURS}
          value={instance.frontColor}
          onChange={(frontColor) => update({ frontColor })}
        />
      </Field>
    </>
  );
}

function FootprintSettings({ instance, spec }: Props) {
  const { s } = useOcean();
  const update = layerUpdater(instance.uid);
  const stats = useOceanRuntimeStore((st) => st.stats[instance.uid]);
  return (
    <>
      <Field label={s.range}>
        <RangeEditor
          instance={instance}
          spec={spec}
          range={currentRange(instance, spec)}
          stats={stats}
          onChange={(range) => update({ range })}
        />
      </Field>
      <Field label={s.color}>
        <Swatches
          label={s.color}
          colours={FOOTPRINT_CHOICES}
          value={instance.footprintColor}
          onChange={(footprintColor) => update({ footprintColor })}
        />
      </Field>
    </>
  );
}

// The depth entry of a layer without its own depth (a select entry needs a value).
const FOLLOW_SHARED = 'shared';

function DepthField({ instance, spec }: Props) {
  const { s, lang } = useOcean();
  const shared = useOceanStackStore((st) => st.depth);
  const own = instance.depth;
  const nearShared = nearestDepth(spec, shared) ?? spec.depths[0];
  const nearOwn = own === undefined ? undefined : nearestDepth(spec, own);
  const hint =
    own === undefined
      ? undefined
      : nearOwn !== undefined && Math.abs(own - nearOwn) > 0.05
        ? oceanText(s, 'depthNearest', {
            level: depthLevelText(nearOwn, lang),
            asked: depthLevelText(own, lang),
          })
        : s.depthOwnHint;
  return (
    <Field label={s.layerDepth} hint={hint}>
      <Select
        aria-label={s.layerDepth}
        size="sm"
        value={own === undefined ? FOLLOW_SHARED : String(nearOwn)}
        onValueChange={(chosen) =>
          useOceanStackStore
            .getState()
            .updateLayer(instance.uid, { depth: chosen === FOLLOW_SHARED ? undefined : Number(chosen) })
        }
        options={[
          { value: FOLLOW_SHARED, label: `${s.depthFollowShared} · ${depthLevelText(nearShared, lang)}` },
          ...spec.depths.map((d) => ({ value: String(d), label: depthLevelText(d, lang) })),
        ]}
      />
      {hint && <p className="sv-ocean-note">{hint}</p>}
    </Field>
  );
}

function DataNotes({ instance, spec }: Props) {
  const { s, lang, specs } = useOcean();
  const error = useOceanRuntimeStore((st) => st.errors[instance.uid]);
  const hint = catalogText(spec.hint, lang);
  const { mark, stale } = useDayNotes(instance.uid, spec);
  return (
    <div className="sv-ocean-notes">
      {hint && <p className="sv-ocean-note">{hint}</p>}
      {!spec.available && <p className="sv-ocean-note is-warning">{s.unavailable}</p>}
      {mark && <p className="sv-ocean-note is-warning">{`${mark}: ${s.dataOfDayHint}`}</p>}
      {stale !== null && <p className="sv-ocean-note is-warning">{staleText(stale, lang)}</p>}
      {error && <p className="sv-ocean-note is-error">{failureText(error, s, lang, specs)}</p>}
    </div>
  );
}

export function LayerSettings({ instance, spec }: Props) {
  const { s } = useOcean();
  const update = layerUpdater(instance.uid);
  let own: ReactNode = null;
  switch (instance.presentation) {
    case 'color':
      own = <ColourSettings instance={instance} spec={spec} />;
      break;
    case 'footprint':
      own = <FootprintSettings instance={instance} spec={spec} />;
      break;
    case 'isoline':
      own = <LineSettings instance={instance} spec={spec} colourKey="isolineColor" />;
      break;
    case 'front':
      own = <FrontSettings instance={instance} spec={spec} />;
      break;
    default:
      own = <LineSettings instance={instance} spec={spec} colourKey="arrowColor" />;
  }
  const opacity = Math.round((instance.opacity ?? 1) * 100);
  return (
    <div className="sv-ocean-settings">
      <Field label={s.presentationLabel}>
        <Segmented
          className="sv-ocean-presentations"
          aria-label={s.presentationLabel}
          value={instance.presentation as Presentation}
          options={supportedPresentations(spec).map((p) => {
            const Icon = PRESENTATION_ICONS[p];
            return { value: p, label: s[presentationNameKey(p)], icon: <Icon size={15} aria-hidden /> };
          })}
          onChange={(p) => switchLayerPresentation(instance.uid, spec, p)}
        />
      </Field>
      {own}
      {isMultiDepth(spec) && <DepthField instance={instance} spec={spec} />}
      <Field label={s.opacity}>
        <LabelledSlider
          label={s.opacity}
          min={5}
          max={100}
          step={5}
          value={Math.max(5, opacity)}
          shown={`${opacity} %`}
          onChange={(v) => update({ opacity: v / 100 })}
        />
      </Field>
      <DataNotes instance={instance} spec={spec} />
    </div>
  );
}
