// Keeps the closures of the map date on the chart while the toggle is on: one request
// per day, the answer put back after every style reload, and the popups.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useEffect, useRef } from 'react';

import { useLanguage } from '../../i18n/LocaleProvider';
import { notify } from '../../ui/notify';
import { useMapStore } from '../mapStore';
import { useDayReading } from '../useDayReading';
import { closureDate, watersToday } from './closureModel';
import { attachClosurePopups, type PopupLanguage } from './closurePopups';
import { closureTextOf } from './closureTexts';
import { removeClosures, showClosures } from './closuresLayer';
import { noteMapRegion, useClosuresStore } from './closuresStore';
import { fishingClosures } from '../requests/zoneRequests';
import { regionOf } from '../fish/species';

function asCollection(body: unknown): GeoJSON.FeatureCollection {
  const features = (body as { features?: unknown } | null)?.features;
  return { type: 'FeatureCollection', features: Array.isArray(features) ? features : [] };
}

// Adds once the style is ready, else at the next idle.
function whenStyleReady(map: MapLibreMap, run: () => void): () => void {
  if (map.isStyleLoaded()) {
    run();
    return () => {};
  }
  map.once('idle', run);
  return () => void map.off('idle', run);
}

export function useClosuresOverlay(map: MapLibreMap | null): void {
  const on = useClosuresStore((s) => s.on);
  const timestamp = useMapStore((s) => s.timestamp);
  const language = useLanguage();
  const words = useRef<PopupLanguage>({ language, text: closureTextOf(language) });
  words.current = { language, text: closureTextOf(language) };

  // The map centre's sea region may switch the overlay on.
  useEffect(() => {
    if (!map) return;
    const read = () => {
      const centre = map.getCenter();
      noteMapRegion(regionOf(centre.lat, centre.lng));
    };
    read();
    map.on('moveend', read);
    return () => void map.off('moveend', read);
  }, [map]);

  // The closures change by the day: a map date moving by the hour (the weather engine's
  // play) must not take them off and draw them again every hour. Without a map date they
  // are today's, and a chart open overnight turns to the new day's at midnight.
  const today = useDayReading(watersToday);
  const date = closureDate(timestamp, today);
  useEffect(() => {
    if (!map || !on) return;
    let ended = false;
    let cancelReady = () => {};
    let data: GeoJSON.FeatureCollection | null = null;
    const put = () => {
      if (!ended && data) showClosures(map, data);
    };
    const onStyle = () => put();
    map.on('style.load', onStyle);
    const detachPopups = attachClosurePopups(map, () => words.current);

    const cached = useClosuresStore.getState().answer;
    const answer =
      cached?.date === date
        ? Promise.resolve(cached.data)
        : fishingClosures({ date, status: 'all' }).then(asCollection);
    answer
      .then((collection) => {
        if (ended) return;
        useClosuresStore.setState({ answer: { date, data: collection } });
        data = collection;
        cancelReady = whenStyleReady(map, put);
      })
      .catch((error: unknown) => {
        if (ended) return;
        console.warn('[closures] list failed', error);
        notify.warning((language) => closureTextOf(language)('loadError'));
      });

    return () => {
      ended = true;
      cancelReady();
      map.off('style.load', onStyle);
      detachPopups();
      removeClosures(map);
    };
  }, [map, on, date]);
}
