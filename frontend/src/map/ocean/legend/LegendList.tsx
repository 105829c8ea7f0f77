// The legends of the visible colour and footprint layers, top layer first; docked, only
// the top one shows and the others open above a "+n" button.
import { useState } from 'react';

import type { Language } from '../../../i18n/locale';
import type { LayerInstance } from '../engine/types';
import { fill, type ReadingTexts } from '../readingTexts';
import type { OceanCatalog, OceanLayerSpec, OceanStats } from '../types';
import { OceanLegend } from './OceanLegend';

export interface LegendListProps {
  stack: readonly LayerInstance[];
  specs: ReadonlyMap<string, OceanLayerSpec>;
  catalog: OceanCatalog;
  lang: Language;
  s: ReadingTexts;
  docked?: boolean;
  hideLegend?(instance: LayerInstance): boolean;
  stats: Record<string, OceanStats | undefined>;
  autoRanges: Record<string, [number, number] | undefined>;
  sharedDepth?: number | null;
  // The day mark of each layer drawn from another day's data, by uid.
  dayMarks?: Record<string, string | null>;
  onPatch(uid: string, patch: Partial<LayerInstance>): void;
}

export function legendInstances(
  stack: readonly LayerInstance[],
  specs: ReadonlyMap<string, OceanLayerSpec>,
  hide?: (instance: LayerInstance) => boolean,
): LayerInstance[] {
  return stack
    .filter(
      (i) =>
        i.visible !== false &&
        (i.presentation === 'color' || i.presentation === 'footprint') &&
        specs.get(i.layerId)?.available === true &&
        !hide?.(i),
    )
    .reverse();
}

export function LegendList(props: LegendListProps) {
  const { stack, specs, docked, hideLegend, s } = props;
  const [open, setOpen] = useState(false);
  const instances = legendInstances(stack, specs, hideLegend);
  if (!instances.length) return null;
  const legend = (instance: LayerInstance) => (
    <OceanLegend
      key={instance.uid}
      instance={instance}
      spec={specs.get(instance.layerId)!}
      catalog={props.catalog}
      lang={props.lang}
      s={s}
      stats={props.stats[instance.uid]}
      autoRange={props.autoRanges[instance.uid]}
      sharedDepth={props.sharedDepth}
      dayMark={props.dayMarks?.[instance.uid]}
      onPatch={(patch) => props.onPatch(instance.uid, patch)}
    />
  );
  if (!docked)
    return <div className="sv-legends tw-flex tw-flex-col tw-gap-1.5">{instances.map(legend)}</div>;
  const [top, ...rest] = instances;
  return (
    <div className="sv-legends tw-flex tw-flex-col tw-items-start tw-gap-1.5">
      {open && rest.map(legend)}
      <div className="tw-flex tw-items-end tw-gap-1.5">
        {legend(top)}
        {rest.length > 0 && (
          <button
            type="button"
            className="sv-legend-more tw-rounded-md tw-bg-sea-950/85 tw-px-2 tw-py-1 tw-text-xs tw-text-sea-100 tw-shadow-lg hover:tw-bg-sea-800"
            title={fill(rest.length === 1 ? s.legendMoreOne : s.legendMore, { n: rest.length })}
            aria-expanded={open}
            onClick={() => setOpen((o) => !o)}
          >
            +{rest.length}
          </button>
        )}
      </div>
    </div>
  );
}
