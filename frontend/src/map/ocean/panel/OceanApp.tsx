// The ocean panel's root: its own catalog, the engine of the map, the first-run
// preset, and the pieces that show the ocean picture, in drawing order.
import './ocean.css';

import type { Map as MapLibreMap } from 'maplibre-gl';
import { type ReactNode, useEffect, useMemo, useState } from 'react';

import type { Language } from '../../../i18n/locale';
import { notify } from '../../../ui/notify';
import { subscribeCurrentMap } from '../../currentMap';
import { localDayOf } from '../../mapDay';
import { useDayReading } from '../../useDayReading';
import type { LayerInstance } from '../engine/types';
import { hostFailureText } from '../format/hostFailureText';
import { seedOceanStack } from '../stack/presets';
import { useOceanStackStore } from '../stack/stackStore';
import { OCEAN_TEXTS, oceanLanguage, type OceanTexts } from '../texts';
import { AddLayerDialog } from '../addLayer/AddLayerDialog';
import { OceanReadings } from '../readings/OceanReadings';
import { OceanContext, type OceanPanelContext } from './context';
import { OceanCrashBoundary } from './OceanCrashBoundary';
import { OceanPanel } from './OceanPanel';
import { type EngineFactory, useOceanEngine } from './useOceanEngine';
import { type CatalogLoader, useOwnCatalog } from './useOwnCatalog';
import { useViewStats } from './useViewStats';
import { useTripAutomation } from '../trip/TripDownload';

export interface OceanAppProps {
  map?: MapLibreMap | null;
  // The ocean data day, "YYYY-MM-DD".
  time?: string;
  hidePanel?: boolean;
  lang?: Language;
  docked?: boolean;
  hideLegend?: (instance: LayerInstance) => boolean;
  hideRow?: (instance: LayerInstance) => boolean;
  // Where the docked panel goes; without it the panel is not shown.
  panelHost?: HTMLElement | null;
  // Seams for tests.
  loadCatalog?: CatalogLoader;
  createEngine?: EngineFactory;
}

function useCurrentMap(given: MapLibreMap | null | undefined): MapLibreMap | null {
  const [current, setCurrent] = useState<MapLibreMap | null>(null);
  useEffect(() => (given === undefined ? subscribeCurrentMap(setCurrent) : undefined), [given]);
  return given === undefined ? current : given;
}

interface PillProps {
  s: OceanTexts;
  lang: Language;
  error: string | null;
  failure: unknown;
  onRetry(): void;
}

// A catalog the host failed to give says why as every failure of the host reads: its own
// words, or the link's.
function Pill({ s, lang, error, failure, onRetry }: PillProps) {
  if (!error) {
    return (
      <div className="sv-ocean-pill" role="status">
        {s.connecting}
      </div>
    );
  }
  return (
    <div className="sv-ocean-pill is-error" role="alert" title={hostFailureText(failure, lang) ?? error}>
      <span>{s.catalogFailed}</span>
      <button type="button" onClick={onRetry}>
        {s.retry}
      </button>
    </div>
  );
}

function OceanAppBody(props: OceanAppProps & { s: OceanTexts; lang: Language }) {
  const { s, lang, time, docked = false, hidePanel = false, panelHost, hideRow } = props;
  const map = useCurrentMap(props.map);
  const { catalog, error, failure, retry } = useOwnCatalog(props.loadCatalog);
  const { engine, failed } = useOceanEngine(map, catalog, time, props.createEngine);
  const stack = useOceanStackStore((st) => st.stack);
  const depth = useOceanStackStore((st) => st.depth);
  const panelOpen = useOceanStackStore((st) => st.panelOpen);
  const fetchViewStats = useViewStats(map, catalog, stack, time, depth);
  const today = useDayReading(localDayOf);
  useTripAutomation(catalog);

  // The first catalog of the page seeds the default preset on a first run.
  useEffect(() => {
    if (catalog) seedOceanStack(catalog);
    // Only the first catalog: refreshed catalogs never reseed. ("Reset setup" mounts the
    // body anew, so a reset stack starts from the default preset again.)
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [catalog !== null]);

  const context = useMemo<OceanPanelContext | null>(
    () =>
      catalog && {
        catalog,
        specs: Object.fromEntries(catalog.layers.map((l) => [l.id, l])),
        engine,
        map,
        lang,
        s,
        msg: notify,
        time,
        today,
        fetchViewStats,
      },
    [catalog, engine, map, lang, s, time, today, fetchViewStats],
  );

  let body: ReactNode;
  if (!context) {
    body = <Pill s={s} lang={lang} error={error} failure={failure} onRetry={retry} />;
  } else {
    // Drawing order: panel, add-layer dialog, legends, offline automation; with a map
    // and an engine the cursor readout and the auto-filter menu; the engine's pill.
    body = (
      <OceanContext.Provider value={context}>
        {!hidePanel && <OceanPanel docked={docked} hideRow={hideRow} host={panelHost} />}
        <AddLayerDialog />
        <OceanReadings docked={docked} hideLegend={props.hideLegend} />
        {failed && (
          <div className="sv-ocean-pill is-error" role="alert" title={failed}>
            {s.engineFailed}
          </div>
        )}
      </OceanContext.Provider>
    );
  }
  return <div className={`sv-ocean-root${panelOpen ? '' : ' is-collapsed'}`}>{body}</div>;
}

export function OceanApp(props: OceanAppProps) {
  const lang = oceanLanguage(props.lang);
  const s = OCEAN_TEXTS[lang];
  return (
    <OceanCrashBoundary s={s}>
      <OceanAppBody {...props} s={s} lang={lang} />
    </OceanCrashBoundary>
  );
}
