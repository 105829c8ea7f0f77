// Keeps the closures of the map date on the chart while the toggle is on: one request
// per day, the lists kept by day and put back after every style reload, and the popups.
// At sea the request for a new day fails, and a chart that then showed none would hide
// the closures from the fishers who most need them: the newest list of an earlier day
// stays drawn, and the legend names its day.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useEffect, useRef, useState } from 'react';

import { answerOfAnotherShape } from '../../http/unreadableAnswer';
import { useLanguage } from '../../i18n/LocaleProvider';
import { LOCALE_TAG_OF } from '../../i18n/locale';
import { notify } from '../../ui/notify';
import { dayName, noonOfDay } from '../mapDay';
import { useMapStore } from '../mapStore';
import { askAgainLater } from '../requests/askAgain';
import { refusedForGood } from '../requests/hostRequest';
import type { HeldAnswer } from '../requests/heldByDay';
import { useDayReading } from '../useDayReading';
import { closureDate, watersToday } from './closureModel';
import { attachClosurePopups, type PopupLanguage } from './closurePopups';
import { closureTextOf } from './closureTexts';
import { removeClosures, showClosures } from './closuresLayer';
import {
  askClosuresFor,
  drawnClosures,
  holdClosures,
  noteMapRegion,
  useClosuresStore,
  type ClosuresList,
} from './closuresStore';
import { fishingClosures } from '../requests/zoneRequests';
import { regionOf } from '../fish/species';

// One notice at a time: a newer failure replaces it, a list that arrives takes it away.
const NOTICE_KEY = 'fishing-closures-load';

// A day's list is a collection of its areas. Anything else (a proxy's page, a body cut
// off, JSON of another shape) is no list of none: it fails as an unanswered request does,
// so the areas drawn stay and the day is asked again.
function asCollection(body: unknown): GeoJSON.FeatureCollection {
  const features = (body as { features?: unknown } | null)?.features;
  if (!Array.isArray(features)) throw answerOfAnotherShape();
  return { type: 'FeatureCollection', features };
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
// areas drawn, one that names their day and stays while they do (the legend's mark stays
// after it is closed).
function warnNotLoaded(shown: HeldAnswer<ClosuresList> | null): void {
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
        day: dayName(noonOfDay(shown.day), LOCALE_TAG_OF[language]),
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

  // The closures change by the day: a map date moving by the hour (the weather engine's
  // play) must not ask again every hour. Without a map date they are today's, and a
  // chart open overnight asks for the new day's at midnight. Asked before the drawing
  // below starts, so it never starts from the day asked before the toggle went off.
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
    askClosuresFor(date);
    if (useClosuresStore.getState().lists[date]) {
      // The day's own list is held: nothing is missing.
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
        holdClosures(date, collection);
      })
      .catch((error: unknown) => {
        if (ended) return;
        console.warn('[closures] list failed', date, error);
        useClosuresStore.setState({ failed: true });
        if (warnedFor.current !== date) {
          warnedFor.current = date;
          warnNotLoaded(drawnClosures(useClosuresStore.getState()));
        }
        // The host's refusal for good would be answered the same in two minutes.
        if (!refusedForGood(error)) cancelAsking = askAgainLater(() => setAskedAgain((count) => count + 1));
      });
    return () => {
      ended = true;
      cancelAsking();
    };
  }, [map, on, date, askedAgain]);

  // The chart draws the asked day's list when it is held, else the newest of an earlier
  // day (the legend names its day), else none: a later day's statuses would show a
  // closure that is in force as over. A list replaces the one drawn in place.
  useEffect(() => {
    if (!map || !on) return;
    let data: ClosuresList | null = null;
    let cancelReady = () => {};
    const put = () => {
      if (data) showClosures(map, data);
    };
    const draw = (shown: HeldAnswer<ClosuresList> | null) => {
      const next = shown?.value ?? null;
      if (next === data) return;
      cancelReady();
      if (!next) removeClosures(map);
      data = next;
      cancelReady = data ? whenStyleReady(map, put) : () => {};
    };
    draw(drawnClosures(useClosuresStore.getState()));
    const stopLists = useClosuresStore.subscribe((state) => draw(drawnClosures(state)));
    map.on('style.load', put);
    const detachPopups = attachClosurePopups(map, () => words.current);
    return () => {
      stopLists();
      cancelReady();
      map.off('style.load', put);
      detachPopups();
      removeClosures(map);
      notify.destroy(NOTICE_KEY);
    };
  }, [map, on]);
}
