// The closures popups, built as elements and text nodes: every text in them came from a
// server, so none of it is ever read as markup.
import { ZONE_SOURCE_ATTRIBUTE } from '../../workspace/zoneSourceLinks';
import type { ClosureText } from './closureTexts';
import {
  closureName,
  dataLanguageOf,
  dayMonth,
  flag,
  legalSource,
  localized,
  sourceLinks,
  STATUS_COLOURS,
  statusOf,
  textOf,
  type DataLanguage,
  type Properties,
} from './closureModel';
import type { Language } from '../../i18n/locale';

export type PopupForm = 'preview' | 'details';

function element<K extends keyof HTMLElementTagNameMap>(
  doc: Document,
  tag: K,
  className: string,
  text?: string,
): HTMLElementTagNameMap[K] {
  const node = doc.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function statusLine(props: Properties, text: ClosureText): string {
  const status = statusOf(props);
  if (status === 'protected') return text('reference.protected');
  if (status === 'inactive') return text('reference.inactive');
  if (status === 'active') {
    const day = dayMonth(props.window_end);
    return text('reference.active') + (day ? ` · ${text('reference.until', { day })}` : '');
  }
  const day = dayMonth(props.window_start);
  return text('reference.upcoming') + (day ? ` · ${text('reference.from', { day })}` : '');
}

function notes(props: Properties, form: PopupForm, text: ClosureText): string[] {
  const found: string[] = [];
  const precision = textOf(props.precision);
  if (precision === 'official_center') found.push(text('reference.center'));
  else if (form === 'preview' && flag(props.coastline_derived)) found.push(text('reference.coastline'));
  else if (form === 'preview' && precision === 'approximate') found.push(text('precision.approximate'));
  if (flag(props.transitional)) found.push(text('reference.transitional'));
  return found;
}

function period(props: Properties, text: ClosureText): string {
  const periods = textOf(props.season_periods);
  if (periods) return periods;
  const start = dayMonth(props.start_month_day);
  const end = dayMonth(props.end_month_day);
  return start && end ? `${start} → ${end} (${text('yearly')})` : '';
}

function boundary(props: Properties, text: ClosureText): string {
  if (flag(props.coastline_derived)) return text('reference.coastline');
  if (textOf(props.precision) === 'approximate') return text('precision.approximate');
  return text('precision.legal_vertices');
}

function confidence(props: Properties, text: ClosureText): string {
  const value = textOf(props.confidence);
  if (value === 'high' || value === 'medium' || value === 'low') return text(`confidence.${value}`);
  return value;
}

// The definition rows of the details, each only when its value is not empty.
export function detailRows(props: Properties, language: DataLanguage, text: ClosureText): [string, string][] {
  const status = statusOf(props);
  const rows: [string, string][] = [[text('reference.province'), textOf(props.province)]];
  if (status !== 'protected') rows.push([text('period'), period(props, text)]);
  const start = dayMonth(props.window_start);
  const end = dayMonth(props.window_end);
  if ((status === 'active' || status === 'upcoming') && start && end)
    rows.push([text('reference.window'), `${start} → ${end}`]);
  rows.push(
    [text('reference.rules'), localized(props, 'rules', language)],
    [text('species'), localized(props, 'target_species', language)],
    [text('banned'), localized(props, 'banned_gears', language)],
    [text('exempt'), localized(props, 'exempt_gears', language)],
  );
  if (textOf(props.precision) !== 'official_center') rows.push([text('precision'), boundary(props, text)]);
  rows.push(
    [text('confidence'), confidence(props, text)],
    [text('source'), legalSource(props, language)],
    [text('lastVerified'), textOf(props.last_verified)],
  );
  return rows.filter(([, value]) => value !== '');
}

function section(
  doc: Document,
  props: Properties,
  form: PopupForm,
  language: DataLanguage,
  text: ClosureText,
) {
  const item = element(doc, 'section', 'pl-zone-item');
  item.style.setProperty('--zone-color', STATUS_COLOURS[statusOf(props)]);
  item.append(
    element(doc, 'div', 'pl-zone-name', closureName(props, language)),
    element(doc, 'div', 'pl-zone-status', statusLine(props, text)),
  );
  for (const note of notes(props, form, text)) item.append(element(doc, 'p', 'pl-zone-note', note));
  if (form === 'preview') return item;

  const rows = detailRows(props, language, text);
  if (rows.length) {
    const list = element(doc, 'dl', 'pl-zone-details');
    for (const [term, value] of rows)
      list.append(element(doc, 'dt', '', term), element(doc, 'dd', '', value));
    item.append(list);
  }
  if (flag(props.february_end_unresolved))
    item.append(element(doc, 'p', 'pl-zone-note', text('reference.february')));

  const links = sourceLinks(props);
  if (links.length) {
    const box = element(doc, 'div', 'pl-zone-links');
    links.forEach((link, index) => {
      const name =
        index === 0 && link.amendment === 0
          ? text('openSource')
          : text('reference.amendment', { number: link.amendment }) + (link.label ? ` (${link.label})` : '');
      const anchor = element(doc, 'a', 'pl-zone-link', name);
      anchor.href = link.url;
      anchor.target = '_blank';
      anchor.rel = 'noopener noreferrer';
      anchor.setAttribute(ZONE_SOURCE_ATTRIBUTE, '');
      box.append(anchor);
    });
    item.append(box);
  }
  return item;
}

// The preview shows the first closure, the details every one.
export function buildClosurePopup(
  closures: readonly Properties[],
  form: PopupForm,
  language: Language,
  text: ClosureText,
  doc: Document = document,
): HTMLElement {
  const data = dataLanguageOf(language);
  const root = element(doc, 'div', `pl-zone-popup-body pl-zone-${form}`);
  const shown = form === 'preview' ? closures.slice(0, 1) : closures;
  for (const props of shown) root.append(section(doc, props, form, data, text));
  if (form === 'details') root.append(element(doc, 'p', 'pl-zone-disclaimer', text('reference.disclaimer')));
  else if (closures.length > 1)
    root.append(element(doc, 'p', 'pl-zone-overlaps', text('reference.overlap', { count: closures.length })));
  return root;
}
