// Adding a layer in two steps: a presentation (or the ready-made mid-water temperature),
// then the data shown in it.
import { ArrowLeft, Fish, Layers, Thermometer } from 'lucide-react';
import { useEffect, useState } from 'react';

import { Dialog } from '../../../ui/Dialog';
import { cssGradient, paletteOf } from '../colourScales';
import { catalogText } from '../format/layerNames';
import { depthLevelText } from '../format/numbers';
import { displayUnit, isUnitless } from '../format/units';
import { isMultiDepth, nearestDepth } from '../layerDepth';
import { useOcean } from '../panel/context';
import { PRESENTATION_ICONS, presentationDescKey, presentationNameKey } from '../panel/presentationIcons';
import { newInstance, type Presentation, PRESENTATIONS, supportsPresentation } from '../stack/instances';
import { useOceanStackStore } from '../stack/stackStore';
import { OCEAN_GROUPS, oceanGroupName, oceanText } from '../texts';
import type { OceanLayerSpec } from '../types';
import { OCEAN_ADD_LAYER_EVENT } from './addLayerEvent';
import { layerThumbnail } from './thumbnails';

export const SWT_DEPTH_M = 60;

function add(spec: OceanLayerSpec, presentation: Presentation, depth?: number): void {
  const store = useOceanStackStore.getState();
  const instance = newInstance(spec, presentation, store.stack);
  if (depth !== undefined) instance.depth = depth;
  store.addLayer(instance);
}

function PresentationStep({ onPick, onClose }: { onPick(p: Presentation): void; onClose(): void }) {
  const { s, lang, catalog, specs } = useOcean();
  const temperature = specs['ocean-temp-depth'];
  const swtReady = temperature?.available === true && isMultiDepth(temperature);
  const level = swtReady ? nearestDepth(temperature, SWT_DEPTH_M) : undefined;
  return (
    <div className="sv-ocean-add-step">
      <h3 className="sv-ocean-add-heading">{s.readyMade}</h3>
      <button
        type="button"
        className="sv-ocean-card is-ready"
        disabled={!swtReady}
        onClick={() => {
          add(temperature, 'color', SWT_DEPTH_M);
          onClose();
        }}
      >
        <Thermometer size={22} aria-hidden />
        <span className="sv-ocean-card-text">
          <strong>SWT 60 m</strong>
          <span>
            {swtReady && level !== undefined
              ? oceanText(s, 'swtDesc', { depth: depthLevelText(level, lang) })
              : s.depthUnavailable}
          </span>
        </span>
      </button>
      <h3 className="sv-ocean-add-heading">{s.addStep1}</h3>
      <div className="sv-ocean-cards">
        {PRESENTATIONS.map((p) => {
          const Icon = PRESENTATION_ICONS[p];
          const count = catalog.layers.filter((l) => supportsPresentation(l, p)).length;
          return (
            <button
              key={p}
              type="button"
              className="sv-ocean-card"
              data-presentation={p}
              disabled={count === 0}
              onClick={() => onPick(p)}
            >
              <Icon size={22} aria-hidden />
              <span className="sv-ocean-card-text">
                <strong>{s[presentationNameKey(p)]}</strong>
                <span>{s[presentationDescKey(p)]}</span>
                <em>{count ? oceanText(s, 'dataCount', { n: count }) : s.noDataForPresentation}</em>
              </span>
            </button>
          );
        })}
      </div>
    </div>
  );
}

function LayerStep({
  presentation,
  onBack,
  onClose,
}: {
  presentation: Presentation;
  onBack(): void;
  onClose(): void;
}) {
  const { s, lang, catalog } = useOcean();
  const stack = useOceanStackStore((st) => st.stack);
  const layers = catalog.layers.filter((l) => supportsPresentation(l, presentation));
  const groups = [
    ...OCEAN_GROUPS,
    ...new Set(layers.map((l) => l.group).filter((g) => !OCEAN_GROUPS.includes(g as never))),
  ];
  return (
    <div className="sv-ocean-add-step">
      <button type="button" className="sv-ocean-back" onClick={onBack}>
        <ArrowLeft size={14} aria-hidden />
        {s.back}
      </button>
      <h3 className="sv-ocean-add-heading">
        {oceanText(s, 'addStep2', { presentation: s[presentationNameKey(presentation)] })}
      </h3>
      {groups.map((group) => {
        const members = layers.filter((l) => l.group === group);
        if (!members.length) return null;
        return (
          <section key={group} className="sv-ocean-add-group">
            <h4>{oceanGroupName(group, s)}</h4>
            <div className="sv-ocean-layer-cards">
              {members.map((spec) => {
                const added = stack.some((i) => i.layerId === spec.id && i.presentation === presentation);
                const picture = layerThumbnail(spec.id);
                const palette = paletteOf(catalog, spec.defaultPalette);
                return (
                  <button
                    key={spec.id}
                    type="button"
                    className="sv-ocean-layer-card"
                    data-layer={spec.id}
                    onClick={() => {
                      add(spec, presentation);
                      onClose();
                    }}
                  >
                    {picture ? (
                      <img src={picture} alt="" width={120} height={75} />
                    ) : (
                      <span className="sv-ocean-no-picture">
                        {spec.id.startsWith('fish-habitat-') ? (
                          <Fish size={34} aria-hidden />
                        ) : (
                          <Layers size={34} aria-hidden />
                        )}
                      </span>
                    )}
                    <span
                      className="sv-ocean-swatch-bar"
                      style={{ background: cssGradient(palette.stops, 0) }}
                    />
                    <span className="sv-ocean-layer-name">{catalogText(spec.label, lang)}</span>
                    <span className="sv-ocean-layer-meta">
                      {!isUnitless(spec) && <span>{displayUnit(spec).unit}</span>}
                      {!spec.available && <span>{s.unavailable}</span>}
                      {added && <span className="sv-ocean-badge">{s.alreadyInStack}</span>}
                    </span>
                  </button>
                );
              })}
            </div>
          </section>
        );
      })}
    </div>
  );
}

export function AddLayerDialog() {
  const { s } = useOcean();
  const [open, setOpen] = useState(false);
  const [presentation, setPresentation] = useState<Presentation | null>(null);
  useEffect(() => {
    const show = () => {
      setPresentation(null);
      setOpen(true);
    };
    window.addEventListener(OCEAN_ADD_LAYER_EVENT, show);
    return () => window.removeEventListener(OCEAN_ADD_LAYER_EVENT, show);
  }, []);
  const close = () => setOpen(false);
  return (
    <Dialog open={open} onOpenChange={setOpen} title={s.addLayer} width={720} className="sv-ocean-add-dialog">
      {presentation ? (
        <LayerStep presentation={presentation} onBack={() => setPresentation(null)} onClose={close} />
      ) : (
        <PresentationStep onPick={setPresentation} onClose={close} />
      )}
    </Dialog>
  );
}
