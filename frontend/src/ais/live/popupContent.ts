// The content of a live target's popup. Names and every other value come from radio
// input, so the content is made of elements and text nodes only, never of markup.
import { aisLocale, aisText } from '../aisLanguage';
import { navStatusText, positionText, relativeTime, timeOf } from '../aisFormat';
import type { VesselPosition } from '../types';
import {
  classTone,
  isStale,
  ownLabel,
  validDirection,
  validPosition,
  validSpeed,
  type LiveEntry,
} from './liveEntries';
import { bearingDeg, distanceNm } from './seaGeometry';

export function classText(vessel: VesselPosition, own: boolean): string {
  if (own && vessel.mmsi === 0) return aisText('classGpsUnassigned');
  const tone = classTone(vessel.shipClass);
  if (tone === 'a') return aisText('classA');
  if (tone === 'b') return aisText('classB');
  const text = (vessel.shipClass ?? '').toLowerCase();
  if (text.includes('base')) return aisText('classBase');
  if (text.includes('aton')) return aisText('classAton');
  if (text.includes('sart')) return 'AIS-SART';
  if (text.includes('gps')) return 'GPS';
  return aisText('classUnknown');
}

function threeDigits(value: number): string {
  return `${String(Math.round(value) % 360).padStart(3, '0')}°`;
}

export function directionText(value: number | null | undefined): string {
  return validDirection(value) ? threeDigits(value) : '—';
}

export function speedText(value: number | null | undefined): string {
  if (!validSpeed(value)) return '—';
  const number = value.toLocaleString(aisLocale(), { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  return `${number} ${aisText('unitKn')}`;
}

// "2.35 nm · 045°" from the own vessel to the target.
export function rangeText(own: VesselPosition, target: VesselPosition): string {
  const [lat1, lon1, lat2, lon2] = [own.lat, own.lon, target.lat, target.lon] as number[];
  const distance = distanceNm(lat1, lon1, lat2, lon2);
  const digits = distance < 10 ? 2 : 1;
  const number = distance.toLocaleString(aisLocale(), {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits,
  });
  return `${number} ${aisText('unitNm')} · ${threeDigits(bearingDeg(lat1, lon1, lat2, lon2))}`;
}

export interface PopupRow {
  label: string;
  value: string;
}

export interface PopupModel {
  title: string;
  subtitle: string;
  rows: PopupRow[];
}

export function popupModel(entry: LiveEntry, own: VesselPosition | null, now: number): PopupModel {
  const { vessel, properties } = entry;
  const cls = classText(vessel, properties.own);
  const title = properties.own ? ownLabel(vessel) : vessel.name?.trim() || aisText('popUnnamed');
  const subtitle = properties.own
    ? vessel.mmsi === 0
      ? cls
      : aisText('popOwnSub', { mmsi: vessel.mmsi, cls })
    : `MMSI ${vessel.mmsi} · ${cls}`;
  const rows: PopupRow[] = [
    { label: aisText('fieldSog'), value: speedText(vessel.sog) },
    { label: aisText('fieldCog'), value: directionText(vessel.cog) },
    { label: aisText('fieldHdg'), value: directionText(vessel.heading) },
  ];
  const nav = navStatusText(vessel.navStatus);
  if (nav) rows.push({ label: aisText('fieldNav'), value: nav });
  rows.push({ label: aisText('fieldPos'), value: positionText(vessel.lat as number, vessel.lon as number) });
  if (!properties.own && own && validPosition(own) && !isStale(own, now)) {
    rows.push({ label: aisText('fieldRange'), value: rangeText(own, vessel) });
  }
  const age = relativeTime(timeOf(vessel.positionAt), now);
  rows.push({
    label: aisText('fieldAge'),
    value: properties.stale ? `${age} · ${aisText('signalLost')}` : age,
  });
  return { title, subtitle, rows };
}

function element(tag: string, className: string, text?: string): HTMLElement {
  const node = document.createElement(tag);
  node.className = className;
  if (text !== undefined) node.appendChild(document.createTextNode(text));
  return node;
}

// The popup's element. A refresh fills it in again with `fillPopup`; its track button is
// made once and kept, so a refresh while the fisher presses it or has it focused loses
// neither the press nor the focus.
export function popupElement(model: PopupModel, onTrack: () => void): HTMLElement {
  const root = element('div', 'sv-ais-popup');
  const button = element('button', 'sv-ais-popup-track') as HTMLButtonElement;
  button.type = 'button';
  button.addEventListener('click', onTrack);
  root.appendChild(button);
  fillPopup(root, model);
  return root;
}

export function fillPopup(root: HTMLElement, model: PopupModel): void {
  const button = root.querySelector<HTMLButtonElement>('.sv-ais-popup-track');
  const rows = element('dl', 'sv-ais-popup-rows');
  for (const row of model.rows) {
    rows.appendChild(element('dt', '', row.label));
    rows.appendChild(element('dd', '', row.value));
  }
  const parts = [
    element('div', 'sv-ais-popup-title', model.title),
    element('div', 'sv-ais-popup-sub', model.subtitle),
    rows,
  ];
  for (const child of [...root.children]) if (child !== button) child.remove();
  root.prepend(...parts);
  if (button) button.textContent = aisText('popTrack24h');
}
