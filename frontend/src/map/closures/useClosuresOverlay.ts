// Keeps the closures of the map date on the chart while the toggle is on: one request
// per day, the answer put back after every style reload, and the popups. The areas
// drawn stay until a newer list has arrived: at sea the request for a new day fails,
// and a chart that then showed none would hide the closures from the fishers who most
// need them.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useEffect, useRef, useState } from 'react';

import { useLanguage } from '../../i18n/LocaleProvider';
import { LOCALE_TAG_OF } from '../../i18n/locale';
import { notify } from '../../ui/notify';
import { dayName, noonOfDay } from '../mapDay';
import { useMapStore } from '../mapStore';
import { askAgainLater } from '../requests/askAgain';
import { useDayReading } from '../useDayReading';
import { closureDate, watersToday } from './closureModel';
import { attachClosurePopups, type PopupLanguage } from './closurePopups';
import { closureTextOf } from './closureTexts';
import { removeClosures, showClosures } from './closuresLayer';
import { noteMapRegion, useClosuresStore, type ClosuresAnswer } from './closuresStore';
import { fishingClosures } from '../requests/zoneRequests';
import { regionOf } from '../fish/species';

// One notice at a time: a newer failure replaces it, a list that arrives takes it away.
const NOTICE_KEY = 'fishing-closures-load';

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

// The list could not be had. With nothing drawn the plain warning; with another day's
// areas drawn, one that names their day and stays while they do.
function warnNotLoaded(shown: ClosuresAnswer | null): void {
  if (!shown) {
    notify.open({
      key: NOTICE_KEY,
      type: 'warning',
      content: (language) => closureTextOf(language)('loadError'),
    });
    return;
  }
  notify.open({
    key: NOTICE_KEY,
    type: 'warning',
    content: (language) =>
      closureTextOf(language)('loadErrorShowing', {
        day: dayName(noonOfDay(shown.date), LOCALE_TAG_OF[language]),
      }),
    duration: 0,
    closable: true,
  });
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

  // The last list received is what the chart shows, whatever day it is for, from the
  // toggle's switching on (the page keeps it while the toggle is off) until it goes off.
  useEffect(() => {
    if (!map || !on) return;
    let data: GeoJSON.FeatureCollection | null = null;
    let cancelReady = () => {};
    const put = () => {
      if (data) showClosures(map, data);
    };
    const draw = (answer: ClosuresAnswer | null) => {
      cancelReady();
      data = answer?.data ?? null;
      cancelReady = data ? whenStyleReady(map, put) : () => {};
    };
    draw(useClosuresStore.getState().answer);
    const stopAnswers = useClosuresStore.subscribe((state, previous) => {
      if (state.answer !== previous.answer) draw(state.answer);
    });
    map.on('style.load', put);
    const detachPopups = attachClosurePopups(map, () => words.current);
    return () => {
      stopAnswers();
      cancelReady();
      map.off('style.load', put);
      detachPopups();
      removeClosures(map);
      notify.destroy(NOTICE_KEY);
    };
  }, [map, on]);

  // The closures change by the day: a map date moving by the hour (the weather engine's
  // play) must not ask again every hour. Without a map date they are today's, and a
  // chart open overnight asks for the new day's at midnight.
  const today = useDayReading(watersToday);
  const date = closureDate(timestamp, today);
  // A failed list is asked for again in the background: counted here to run the request
  // once more, without a new warning while the same day stays out of reach.
  const [askedAgain, setAskedAgain] = useState(0);
  const warnedFor = useRef<string | null>(null);
  useEffect(() => {
    if (!map || !on) {
      warnedFor.current = null;
      return;
    }
    if (useClosuresStore.getState().answer?.date === date) {
      // Back on the day whose areas are drawn: nothing is missing.
      warnedFor.current = null;
      notify.destroy(NOTICE_KEY);
      return;
    }
    let ended = false;
    let cancelAsking = () => {};
    fishingClosures({ date, status: 'all' })
      .then(asCollection)
      .then((collection) => {
        if (ended) return;
        warnedFor.current = null;
        notify.destroy(NOTICE_KEY);
        useClosuresStore.setState({ answer: { date, data: collection } });
      })
      .catch((error: unknown) => {
        if (ended) return;
        console.warn('[closures] list failed', date, error);
        if (warnedFor.current !== date) {
          warnedFor.current = date;
          warnNotLoaded(useClosuresStore.getState().answer);
        }
        cancelAsking = askAgainLater(() => setAskedAgain((count) => count + 1));
      });
    return () => {
      ended = true;
      cancelAsking();
    };
  }, [map, on, date, askedAgain]);
}
