// One layer of the stack: its tile, title, state and, when expanded, its settings.
import { CalendarClock, ChevronDown, ChevronUp, Trash2, TriangleAlert } from 'lucide-react';
import type { ReactNode } from 'react';

import { Spinner } from '../../../ui/Spinner';
import { paletteOf } from '../colourScales';
import { paletteStops } from '../engine/instanceColours';
import type { LayerInstance } from '../engine/types';
import { failureText } from '../format/failures';
import { layerTitle, layerTitleText } from '../format/layerNames';
import { staleText } from '../format/ranges';
import { useOceanRuntimeStore } from '../stack/runtimeStore';
import type { OceanLayerSpec } from '../types';
import { useOceanStackStore } from '../stack/stackStore';
import { LayerSettings } from '../settings/LayerSettings';
import { RowSummary } from '../settings/RowSummary';
import { useOcean } from './context';
import { useDayNotes } from './drawnDay';
import { PRESENTATION_ICONS, presentationNameKey } from './presentationIcons';
import { LiveValue } from './LiveValue';
import { instanceColour, tintOf } from './rowColours';
import { RowMenu } from './RowMenu';

interface Props {
  instance: LayerInstance;
  // The instance as the engine draws it ("auto" colours resolved).
  resolved: LayerInstance;
  isTop: boolean;
  isBottom: boolean;
}

function ToggleTile({
  instance,
  resolved,
  spec,
}: Pick<Props, 'instance' | 'resolved'> & { spec: OceanLayerSpec | undefined }) {
  const { s, catalog } = useOcean();
  const visible = instance.visible !== false;
  const toggle = () => {
    useOceanStackStore.getState().updateLayer(instance.uid, { visible: !visible });
    useOceanRuntimeStore.getState().setError(instance.uid, null);
  };
  let face;
  if (instance.presentation === 'color') {
    // The palette the map paints with: the layer's own default when the row names none.
    const stops = spec
      ? paletteStops(catalog, instance, spec)
      : paletteOf(catalog, instance.paletteId ?? '').stops;
    const parts = stops.map((stop) => `${stop.color} ${Math.round(stop.t * 100)}%`).join(', ');
    face = (
      <span className="sv-ocean-tile-face" style={{ background: `conic-gradient(from 200deg, ${parts})` }} />
    );
  } else {
    const Icon = PRESENTATION_ICONS[instance.presentation] ?? PRESENTATION_ICONS.color;
    face = <Icon size={16} aria-hidden color={tintOf(instanceColour(resolved))} />;
  }
  return (
    <button
      type="button"
      className={`sv-ocean-tile${visible ? '' : ' is-hidden'}`}
      title={s.toggleHint}
      aria-label={s.toggleHint}
      aria-pressed={visible}
      onClick={toggle}
    >
      {face}
    </button>
  );
}

function ToolButton(props: { label: string; disabled?: boolean; onClick(): void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={props.label}
      aria-label={props.label}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

export function StackRow({ instance, resolved, isTop, isBottom }: Props) {
  const { s, specs, lang } = useOcean();
  const spec = specs[instance.layerId];
  const depth = useOceanStackStore((st) => st.depth);
  const expanded = useOceanStackStore((st) => st.expandedUid === instance.uid);
  const loading = useOceanRuntimeStore((st) => st.loading[instance.uid] ?? false);
  const error = useOceanRuntimeStore((st) => st.errors[instance.uid]);
  const { setExpanded, moveLayer, removeLayer } = useOceanStackStore.getState();

  const title = spec ? layerTitleText(layerTitle(spec, lang, instance, depth)) : instance.layerId;
  const { mark, stale } = useDayNotes(instance.uid, spec);
  const warning = error ? failureText(error, s, lang, specs) : stale !== null ? staleText(stale, lang) : null;
  const presentation = s[presentationNameKey(instance.presentation)];

  return (
    <RowMenu instance={instance} spec={spec} isTop={isTop} isBottom={isBottom}>
      <li
        className={`sv-ocean-row${expanded ? ' is-expanded' : ''}${instance.visible === false ? ' is-off' : ''}`}
        data-uid={instance.uid}
      >
        <div className="sv-ocean-row-main">
          <ToggleTile instance={instance} resolved={resolved} spec={spec} />
          <div className="sv-ocean-row-text">
            <button
              type="button"
              className="sv-ocean-row-title"
              aria-expanded={expanded}
              title={expanded ? s.collapse : s.expand}
              onClick={() => setExpanded(expanded ? null : instance.uid)}
            >
              <span className="sv-ocean-row-name">{title}</span>
              {loading && <Spinner size={12} />}
              {warning && (
                <span className="sv-ocean-row-warning" title={warning} role="img" aria-label={warning}>
                  <TriangleAlert size={13} aria-hidden />
                </span>
              )}
            </button>
            {mark && (
              <div className="sv-ocean-row-day" title={s.dataOfDayHint}>
                <CalendarClock size={12} aria-hidden />
                <span>{mark}</span>
              </div>
            )}
            <RowSummary instance={instance} spec={spec} presentation={presentation} />
          </div>
          {spec && <LiveValue instance={instance} spec={spec} />}
        </div>
        {expanded && spec && (
          <div className="sv-ocean-row-settings">
            <div className="sv-ocean-toolline">
              <span>{presentation}</span>
              <ToolButton label={s.moveUp} disabled={isTop} onClick={() => moveLayer(instance.uid, 1)}>
                <ChevronUp size={14} aria-hidden />
              </ToolButton>
              <ToolButton label={s.moveDown} disabled={isBottom} onClick={() => moveLayer(instance.uid, -1)}>
                <ChevronDown size={14} aria-hidden />
              </ToolButton>
              <ToolButton label={s.remove} onClick={() => removeLayer(instance.uid)}>
                <Trash2 size={14} aria-hidden />
              </ToolButton>
            </div>
            <LayerSettings instance={instance} spec={spec} />
          </div>
        )}
      </li>
    </RowMenu>
  );
}
