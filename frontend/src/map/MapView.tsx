// The chart in the desktop workspace: creates the map, registers it, keeps its label
// language and its controls' texts with the UI language, and carries the toolbar and the
// day timeline, which steps aside for the weather engine's own.
import 'maplibre-gl/dist/maplibre-gl.css';
import './map.css';

import maplibregl, { type Map as MapLibreMap } from 'maplibre-gl';
import { useEffect, useRef, useState } from 'react';

import { useUiTag } from '../i18n/LocaleProvider';
import { languageOf } from '../i18n/locale';
import { useClosuresOverlay } from './closures/useClosuresOverlay';
import { applyMapAdapter } from './adapter';
import { createMap } from './basemap/createMap';
import { applyMapLocale, mapControlLocale } from './basemap/mapLocale';
import { loadOnlineStyleUrl } from './basemap/onlineStyle';
import { ensureWaterDark } from './basemap/water';
import { registerMap } from './currentMap';
import { DayBar } from './DayTimeline';
import { routeDoubleClick } from './doubleClick';
import { currentPosition } from './geolocation';
import { MapLegends } from './MapLegends';
import { MapToolbar } from './MapToolbar';
import { attachRuler } from './navigation/ruler';
import { WaypointsDrawer } from './navigation/WaypointsDrawer';
import { LayerRail } from './rail/LayerRail';
import { WeatherDrawers } from './weather/WeatherDrawers';
import { WeatherLayers } from './weather/WeatherLayers';
import { useWeatherStatus } from './weather/weatherStatus';
import { labelLanguageOfLocale, setLabelLanguage } from './overlays/labelLanguage';
import { isInView, mapMaxBounds, startCenter } from './region';
import { useMapText } from './useMapText';
import { ZoneDrawer } from './zones/ZoneDrawer';

applyMapAdapter();

export const START_POINT = { lon: 106.9604361, lat: 10.275778 };
// WebKitGTK without a location service never answers: the start-up fly-to gives up.
export const START_LOCATION_TIMEOUT_MS = 8000;

declare global {
  interface Window {
    // The chart, for the end-to-end tests and the benchmark that read its pixels.
    __PELORA_CHART__?: MapLibreMap;
  }
}

// The rail and the weather drawers appear once the weather gate first settled.
function MapControls() {
  const settled = useWeatherStatus((s) => s.settled);
  if (!settled) return null;
  return (
    <>
      <LayerRail />
      <WeatherDrawers />
    </>
  );
}

export function MapView() {
  const container = useRef<HTMLDivElement>(null);
  const [map, setMap] = useState<MapLibreMap | null>(null);
  const tag = useUiTag();
  const text = useMapText();

  useEffect(() => {
    let created: MapLibreMap | null = null;
    let ended = false;
    // The online style's address may come from the native side: one short question first.
    void loadOnlineStyleUrl().then(() => {
      if (!ended && container.current) created = startChart(container.current);
    });
    return () => {
      ended = true;
      const map = created;
      if (!map) return;
      setMap(null);
      if (window.__PELORA_CHART__ === map) delete window.__PELORA_CHART__;
      setTimeout(() => map.remove(), 0);
    };
    // The map lives as long as the view; the language is applied below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  function startChart(element: HTMLDivElement): MapLibreMap | null {
    setLabelLanguage(null, labelLanguageOfLocale(tag));
    const center = startCenter(START_POINT);
    let created: MapLibreMap;
    try {
      created = createMap({
        container: element,
        center: [center.lon, center.lat],
        zoom: 5,
        minZoom: 4,
        maxZoom: 12,
        maxBounds: mapMaxBounds(),
        locale: mapControlLocale(languageOf(tag)),
      });
    } catch (error) {
      // No WebGL: the rest of the workspace still works.
      console.error('[map] the chart cannot be drawn', error);
      return null;
    }
    registerMap(created);
    created.addControl(
      new maplibregl.NavigationControl({ showCompass: true, visualizePitch: false }),
      'top-right',
    );
    created.on('load', () => {
      ensureWaterDark(created);
      currentPosition(START_LOCATION_TIMEOUT_MS)
        .then((p) => {
          if (isInView(p.lon, p.lat)) created.flyTo({ center: [p.lon, p.lat], zoom: 5 });
        })
        .catch((error: Error) => console.log(error.message));
    });
    // When the first full chart is on screen, for the start-up benchmark.
    created.once('idle', () => performance.mark('pelora:chart-drawn'));
    created.on('style.load', () => {
      if (!created.getLayer('water-dark')) ensureWaterDark(created);
    });
    created.on('dblclick', (e) => {
      routeDoubleClick(e.lngLat);
    });
    window.__PELORA_CHART__ = created;
    setMap(created);
    return created;
  }

  useEffect(() => {
    setLabelLanguage(map, labelLanguageOfLocale(tag));
    if (map) applyMapLocale(map, languageOf(tag));
  }, [map, tag]);

  useClosuresOverlay(map);
  useEffect(() => (map ? attachRuler(map, languageOf(tag)) : undefined), [map, tag]);

  return (
    <section className="svd-map-view" aria-label={text('chart')}>
      <div id="map" ref={container} className="svd-map-canvas" data-testid="chart" />
      {map && <MapToolbar map={map} />}
      {map && <WeatherLayers map={map} />}
      {map && <MapControls />}
      <MapLegends />
      <ZoneDrawer map={map} />
      <WaypointsDrawer map={map} />
      <DayBar />
    </section>
  );
}
