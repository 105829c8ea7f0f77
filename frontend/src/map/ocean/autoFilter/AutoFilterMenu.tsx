// The right-click menu on the chart: narrow the colours to the water around the point,
// clear the reference circle, undo the last filters, or ask the assistant about the point.
import type { Map as MapLibreMap, MapMouseEvent } from 'maplibre-gl';
import { useEffect, useRef, useState } from 'react';

import { askAssistantAboutPoint } from '../../../assistant/askEvent';
import { assistantText } from '../../../assistant/assistantTexts';
import type { Language } from '../../../i18n/locale';
import { MenuItem, MenuLabel, MenuSeparator } from '../../../ui/DropdownMenu';
import { notify } from '../../../ui/notify';
import { PointMenu } from '../../../ui/PointMenu';
import type { OceanEngine } from '../engine/oceanEngine';
import type { LayerInstance } from '../engine/types';
import { degreesMinutes } from '../format/places';
import { fill, type ReadingTexts } from '../readingTexts';
import { useOceanRuntimeStore } from '../stack/runtimeStore';
import { OCEAN_TEXTS } from '../texts';
import type { OceanLayerSpec } from '../types';
import { AUTO_FILTER_RADII, AutoFilter } from './autoFilterRun';

export interface AutoFilterMenuProps {
  map: MapLibreMap;
  engine: Pick<OceanEngine, 'autoFilter' | 'showReference'>;
  stack(): readonly LayerInstance[];
  specs: ReadonlyMap<string, OceanLayerSpec>;
  updateLayers(patches: Record<string, Partial<LayerInstance>>): void;
  lang: Language;
  s: ReadingTexts;
}

interface Opened {
  x: number;
  y: number;
  lng: number;
  lat: number;
}

export function AutoFilterMenu(props: AutoFilterMenuProps) {
  const { map, s } = props;
  const [opened, setOpened] = useState<Opened | null>(null);
  const reference = useOceanRuntimeStore((st) => st.reference);
  const latest = useRef(props);
  latest.current = props;

  const filter = useRef<AutoFilter | null>(null);
  filter.current ??= new AutoFilter({
    engine: {
      autoFilter: (p, r) => latest.current.engine.autoFilter(p, r),
      showReference: (p, r) => latest.current.engine.showReference(p, r),
    },
    stack: () => latest.current.stack(),
    specs: () => latest.current.specs,
    updateLayers: (patches) => latest.current.updateLayers(patches),
    reference: () => useOceanRuntimeStore.getState().reference,
    setReference: (r) => useOceanRuntimeStore.getState().setReference(r),
    // One line per layer in the notice.
    notices: {
      open: ({ description, ...rest }) =>
        notify.open({
          ...rest,
          description:
            description &&
            ((l) =>
              description(l)
                .split('\n')
                .map((line, k) => <div key={k}>{line}</div>)),
        }),
      destroy: (key) => notify.destroy(key),
    },
    texts: (language) => OCEAN_TEXTS[language],
  });

  useEffect(() => {
    const open = (event: MapMouseEvent) => {
      event.preventDefault();
      const rect = map.getContainer().getBoundingClientRect();
      setOpened({
        x: rect.left + event.point.x,
        y: rect.top + event.point.y,
        lng: event.lngLat.lng,
        lat: event.lngLat.lat,
      });
    };
    const close = () => setOpened(null);
    map.on('contextmenu', open);
    map.on('movestart', close);
    map.on('click', close);
    return () => {
      map.off('contextmenu', open);
      map.off('movestart', close);
      map.off('click', close);
    };
  }, [map]);

  const close = () => setOpened(null);
  const run = (km: number) => {
    if (opened) void filter.current!.run({ lng: opened.lng, lat: opened.lat }, km);
  };
  const position = opened && degreesMinutes(opened.lat, opened.lng);
  return (
    <PointMenu
      at={opened && { x: opened.x, y: opened.y }}
      onClose={close}
      label={s.autoFilterTitle}
      className="sv-autofilter tw-w-64 tw-text-xs"
    >
      {opened && position && (
        <>
          <MenuLabel>
            <span className="tw-block tw-font-semibold tw-text-white">{s.autoFilterTitle}</span>
            <span className="tw-block tw-font-mono">
              {position[0]} {position[1]}
            </span>
          </MenuLabel>
          <div className="tw-flex tw-gap-1 tw-px-1">
            {AUTO_FILTER_RADII.map((km) => (
              <div key={km} className="tw-flex-1 [&>*]:tw-justify-center [&>*]:tw-bg-sea-800">
                <MenuItem onSelect={() => run(km)}>
                  <span className="sv-autofilter-radius tw-font-medium" data-km={km}>
                    {fill(s.autoFilterRadius, { km })}
                  </span>
                </MenuItem>
              </div>
            ))}
          </div>
          <p className="tw-px-2 tw-py-1 tw-text-[11px] tw-text-sea-300">{s.autoFilterHint}</p>
          <MenuSeparator />
          {reference && reference.lng !== null && (
            <MenuItem onSelect={() => filter.current!.clear()}>
              <span className="sv-autofilter-clear">{s.clearReference}</span>
            </MenuItem>
          )}
          {reference && Object.keys(reference.restore).length > 0 && (
            <MenuItem onSelect={() => filter.current!.undo()}>
              <span className="sv-autofilter-undo">{s.undoAutoFilter}</span>
            </MenuItem>
          )}
          <MenuItem onSelect={() => askAssistantAboutPoint(opened.lng, opened.lat)}>
            <span className="sv-autofilter-ask">{assistantText('askAiPoint', props.lang)}</span>
          </MenuItem>
        </>
      )}
    </PointMenu>
  );
}
