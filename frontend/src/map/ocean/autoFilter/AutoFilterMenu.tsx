// The right-click menu on the chart: narrow the colours to the water around the point,
// clear the reference circle, undo the last filters, or ask the assistant about the point.
import type { Map as MapLibreMap, MapMouseEvent } from 'maplibre-gl';
import { useEffect, useRef, useState } from 'react';

import { askAssistantAboutPoint } from '../../../assistant/askEvent';
import { assistantText } from '../../../assistant/assistantTexts';
import type { Language } from '../../../i18n/locale';
import { notify } from '../../../ui/notify';
import type { OceanEngine } from '../engine/oceanEngine';
import type { LayerInstance } from '../engine/types';
import { degreesMinutes } from '../format/places';
import { fill, type ReadingTexts } from '../readingTexts';
import { useOceanRuntimeStore } from '../stack/runtimeStore';
import type { OceanLayerSpec } from '../types';
import { AUTO_FILTER_RADII, AutoFilter } from './autoFilterRun';

const EDGE_PX = 8;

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
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const menu = useRef<HTMLDivElement>(null);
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
          description: description?.split('\n').map((line, k) => <div key={k}>{line}</div>),
        }),
      destroy: (key) => notify.destroy(key),
    },
    texts: () => latest.current.s,
    lang: () => latest.current.lang,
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

  useEffect(() => {
    if (!opened) return;
    const key = (event: KeyboardEvent) => event.key === 'Escape' && setOpened(null);
    const press = (event: PointerEvent) => {
      if (menu.current && !menu.current.contains(event.target as Node)) setOpened(null);
    };
    window.addEventListener('keydown', key);
    window.addEventListener('pointerdown', press, true);
    return () => {
      window.removeEventListener('keydown', key);
      window.removeEventListener('pointerdown', press, true);
    };
  }, [opened]);

  // Kept 8 px inside the window once its size is known.
  useEffect(() => {
    if (!opened) {
      setPlace(null);
      return;
    }
    const box = menu.current?.getBoundingClientRect();
    const width = box?.width ?? 0;
    const height = box?.height ?? 0;
    setPlace({
      left: Math.max(EDGE_PX, Math.min(opened.x, window.innerWidth - width - EDGE_PX)),
      top: Math.max(EDGE_PX, Math.min(opened.y, window.innerHeight - height - EDGE_PX)),
    });
  }, [opened]);

  if (!opened) return null;
  const run = (km: number) => {
    setOpened(null);
    void filter.current!.run({ lng: opened.lng, lat: opened.lat }, km);
  };
  const [lat, lon] = degreesMinutes(opened.lat, opened.lng);
  const item =
    'tw-block tw-w-full tw-rounded tw-px-2 tw-py-1 tw-text-left hover:tw-bg-sea-800 focus:tw-bg-sea-800 focus:tw-outline-none';
  return (
    <div
      ref={menu}
      role="menu"
      className="sv-autofilter tw-fixed tw-z-[1100] tw-w-64 tw-rounded-md tw-bg-sea-950 tw-p-2 tw-text-xs tw-text-sea-100 tw-shadow-xl tw-ring-1 tw-ring-sea-700"
      style={{
        left: place?.left ?? opened.x,
        top: place?.top ?? opened.y,
        visibility: place ? 'visible' : 'hidden',
      }}
    >
      <div className="tw-font-semibold tw-text-white">{s.autoFilterTitle}</div>
      <div className="tw-font-mono tw-text-sea-300">
        {lat} {lon}
      </div>
      <div className="tw-my-1.5 tw-flex tw-gap-1">
        {AUTO_FILTER_RADII.map((km) => (
          <button
            key={km}
            type="button"
            role="menuitem"
            className="sv-autofilter-radius tw-flex-1 tw-rounded tw-bg-sea-800 tw-py-1 tw-font-medium hover:tw-bg-sea-700"
            onClick={() => run(km)}
          >
            {fill(s.autoFilterRadius, { km })}
          </button>
        ))}
      </div>
      <div className="tw-mb-1 tw-text-[11px] tw-text-sea-300">{s.autoFilterHint}</div>
      {reference && reference.lng !== null && (
        <button
          type="button"
          role="menuitem"
          className={`sv-autofilter-clear ${item}`}
          onClick={() => {
            setOpened(null);
            filter.current!.clear();
          }}
        >
          {s.clearReference}
        </button>
      )}
      {reference && Object.keys(reference.restore).length > 0 && (
        <button
          type="button"
          role="menuitem"
          className={`sv-autofilter-undo ${item}`}
          onClick={() => {
            setOpened(null);
            filter.current!.undo();
          }}
        >
          {s.undoAutoFilter}
        </button>
      )}
      <button
        type="button"
        role="menuitem"
        className={`sv-autofilter-ask ${item}`}
        onClick={() => {
          setOpened(null);
          askAssistantAboutPoint(opened.lng, opened.lat);
        }}
      >
        {assistantText('askAiPoint', props.lang)}
      </button>
    </div>
  );
}
