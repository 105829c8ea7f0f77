// What every part of the ocean panel works with, handed down by OceanApp.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { createContext, useContext } from 'react';

import type { Language } from '../../../i18n/locale';
import type { notify } from '../../../ui/notify';
import type { OceanEngine } from '../engine/oceanEngine';
import type { OceanTexts } from '../texts';
import type { OceanCatalog, OceanLayerSpec, OceanStats } from '../types';

export interface OceanPanelContext {
  catalog: OceanCatalog;
  specs: Readonly<Record<string, OceanLayerSpec>>;
  engine: OceanEngine | null;
  map: MapLibreMap | null;
  lang: Language;
  s: OceanTexts;
  msg: typeof notify;
  time: string | undefined;
  // The local day, read again as it turns: the map's day when it has no date.
  today: string;
  // The statistics of the visible map box for one layer, for manual scales, at the
  // layer's own depth when it has one.
  fetchViewStats(layerId: string, signal?: AbortSignal, ownDepth?: number): Promise<OceanStats>;
}

export const OceanContext = createContext<OceanPanelContext | null>(null);

export function useOcean(): OceanPanelContext {
  const context = useContext(OceanContext);
  if (!context) throw new Error('Ocean UI used outside <OceanApp>');
  return context;
}
