// The one road between the map date and the weather engine's clock. The page moves the
// engine (a scrubbed hour, a map setup's day) only through `sendEngineTo`; the engine's
// own moves (its play) come back as the map date through `followEngine`.
//
// The engine announces every move with "advance", the page's own too (at once, from
// inside its go-to, or later): taken back as the map date, a date outside the engine's
// window would come back clamped, and a setup dated a week ahead would show the ocean,
// closures and habitat a day short. So a move the page made is never written back. And
// a map date that came from the engine does not send it there again (its play would
// jump to the whole hour at every step), but only until the page next moves it: from
// then on, every date the page sets is sent, whatever hour the engine last announced.
//
// With no map date the engine shows the hour now, for as long as the chart stays open:
// `keepEngineCurrent`, called at each hour's turn and on waking, moves it on, and starts
// its window again where the window no longer reaches a week ahead.
import { useMapStore } from '../mapStore';
import { controllerWindow, windowCovers } from './controllerWindow';
import type { WeatherEngineTimeline } from './weatherContext';

export const HOUR_MS = 3_600_000;

const hourOf = (at: number) => Math.floor(at / HOUR_MS) * HOUR_MS;

type Clock = Pick<WeatherEngineTimeline, 'startDate' | 'endDate' | 'goToDate' | 'currentDate'>;

interface Link {
  pageMoving: boolean;
  // Where the page last sent the engine, until the engine announces another time.
  sentTo: number;
  // The map date the engine's own move last wrote, until the page moves the engine.
  followed: string | undefined;
}

const links = new WeakMap<Clock, Link>();

function linkOf(timeline: Clock): Link {
  let link = links.get(timeline);
  if (!link) {
    link = { pageMoving: false, sentTo: NaN, followed: undefined };
    links.set(timeline, link);
  }
  return link;
}

// A move of the page's, to a date (the whole hour now without one) held inside the
// engine's animation window: what the engine announces meanwhile is not the map date.
export function sendEngineTo(timeline: Clock, iso: string | undefined, now = Date.now()): void {
  const wanted = iso ? Date.parse(iso) : hourOf(now);
  if (!Number.isFinite(wanted)) return;
  const target = Math.min(timeline.endDate.getTime(), Math.max(timeline.startDate.getTime(), wanted));
  const link = linkOf(timeline);
  link.pageMoving = true;
  link.followed = undefined;
  link.sentTo = target;
  try {
    timeline.goToDate(new Date(target));
  } finally {
    link.pageMoving = false;
  }
}

// The engine at the map date, unless that date is the hour the engine itself announced.
export function holdEngineAt(timeline: Clock, timestamp: string | undefined): void {
  if (timestamp !== undefined && timestamp === linkOf(timeline).followed) return;
  sendEngineTo(timeline, timestamp);
}

// On the engine's "advance": its own moves set the map date, by its hours (its play is
// not a stream of dates).
export function followEngine(timeline: Clock): void {
  const link = linkOf(timeline);
  const date = timeline.currentDate;
  if (link.pageMoving || !(date instanceof Date)) return;
  const at = date.getTime();
  if (Number.isNaN(at) || at === link.sentTo) return;
  link.sentTo = NaN;
  const iso = new Date(Math.round(at / HOUR_MS) * HOUR_MS).toISOString();
  link.followed = iso;
  const store = useMapStore.getState();
  if (store.timestamp !== iso) store.changeTimestamp(iso);
}

type Keeper = Clock & Pick<WeatherEngineTimeline, 'isAnimating'>;

// The engine's window moved to the one an engine started now would have. The engine
// holds its time across the change and may announce it: that is the page's move too.
function renewWindow(timeline: Keeper, now: number): void {
  const { start, end } = controllerWindow(now);
  const link = linkOf(timeline);
  link.pageMoving = true;
  try {
    timeline.startDate = start;
    timeline.endDate = end;
  } finally {
    link.pageMoving = false;
  }
}

// At an hour's turn, and on waking: with no map date the engine goes on to the hour now
// (the label names the engine's hour, so a chart left open since Monday 05:00 shows
// Tuesday 06:00, both the layers and the label, on Tuesday at 06:00); a window that no
// longer reaches from now to a week ahead starts again around now, and a map date it
// could not reach before is sent again. A playing engine keeps its window until it
// stops: a new window would stop its play.
export function keepEngineCurrent(timeline: Keeper, timestamp: string | undefined, now = Date.now()): void {
  const renewed = !timeline.isAnimating && !windowCovers(timeline, now);
  if (renewed) renewWindow(timeline, now);
  if (timestamp !== undefined) {
    if (renewed) holdEngineAt(timeline, timestamp);
  } else if (renewed || linkOf(timeline).sentTo !== hourOf(now)) {
    sendEngineTo(timeline, undefined, now);
  }
}
