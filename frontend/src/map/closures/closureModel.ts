// What the closures layer reads of a closure answer: the day asked for, the members of a
// feature in their several given forms, the order closures are listed in and the
// addresses a popup may link.
import type { Language } from '../../i18n/locale';
import { mapDay } from '../mapDay';

export type ClosureStatus = 'active' | 'upcoming' | 'protected' | 'inactive';
export type DataLanguage = 'vi' | 'en' | 'th';
export type Properties = Record<string, unknown>;

export const STATUS_COLOURS: Record<ClosureStatus, string> = {
  active: '#DC2626',
  upcoming: '#F59E0B',
  inactive: '#64748B',
  protected: '#087E88',
};

const STATUS_ORDER: ClosureStatus[] = ['active', 'upcoming', 'protected', 'inactive'];

const UTC_PLUS_7_MS = 7 * 3600 * 1000;

// Today as a calendar day at UTC+7, the waters' own.
export function watersToday(now: Date = new Date()): string {
  return new Date(now.getTime() + UTC_PLUS_7_MS).toISOString().slice(0, 10);
}

// The map date's day, as every other part reads it; without one (or one that does not
// parse), `today`.
export function closureDate(timestamp: string | undefined, today: string = watersToday()): string {
  return mapDay(timestamp) ?? today;
}

// Closure data comes in Vietnamese, English and Thai: Chinese readers get English.
export function dataLanguageOf(language: Language): DataLanguage {
  if (language === 'th') return 'th';
  if (language === 'vi') return 'vi';
  return 'en';
}

export function statusOf(props: Properties): ClosureStatus {
  const status = props.status;
  return STATUS_ORDER.includes(status as ClosureStatus) ? (status as ClosureStatus) : 'inactive';
}

export function flag(value: unknown): boolean {
  return value === true || value === 'true';
}

export function textOf(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

// The member in the reader's language, then English (and, for names, Vietnamese).
export function localized(props: Properties, key: string, language: DataLanguage, last?: string): string {
  const order = [`${key}_${language}`, `${key}_en`, ...(last ? [last] : [])];
  for (const name of order) {
    const text = textOf(props[name]);
    if (text) return text;
  }
  return '';
}

export function closureName(props: Properties, language: DataLanguage): string {
  return localized(props, 'name', language, 'name_vi') || textOf(props.id);
}

export function legalSource(props: Properties, language: DataLanguage): string {
  return textOf(props[`legal_source_${language}`]) || textOf(props.legal_source);
}

// A list of texts, or JSON text of one; anything else is empty.
export function textList(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value !== 'string' || !value.trim()) return [];
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

export function isWebAddress(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  try {
    const { protocol } = new URL(value.trim());
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

export interface SourceLink {
  url: string;
  // 0 for the source document, else the amendment's number.
  amendment: number;
  label: string;
}

// The source document, then each amendment; an address that is not http or https is
// dropped, and the others keep their numbers.
export function sourceLinks(props: Properties): SourceLink[] {
  const links: SourceLink[] = [];
  if (isWebAddress(props.legal_source_url))
    links.push({ url: props.legal_source_url.trim(), amendment: 0, label: '' });
  const labels = textList(props.legal_amendment_labels);
  textList(props.legal_amendment_urls).forEach((url, index) => {
    if (isWebAddress(url))
      links.push({ url: url.trim(), amendment: index + 1, label: textOf(labels[index]) });
  });
  return links;
}

// "YYYY-MM-DD" or "MM-DD" as day/month; '' when it is not such a date.
export function dayMonth(text: unknown): string {
  const match = typeof text === 'string' ? /^(?:\d{4}-)?(\d{2})-(\d{2})$/.exec(text.trim()) : null;
  return match ? `${match[2]}/${match[1]}` : '';
}

export interface PickedFeature {
  properties?: Properties | null;
}

// One closure per id, in status order, then by id.
export function orderClosures(features: readonly PickedFeature[]): Properties[] {
  const byId = new Map<string, Properties>();
  for (const feature of features) {
    const props = feature.properties ?? {};
    const id = String(props.id ?? '');
    if (!byId.has(id)) byId.set(id, props);
  }
  return [...byId.entries()]
    .sort(([idA, a], [idB, b]) => {
      const byStatus = STATUS_ORDER.indexOf(statusOf(a)) - STATUS_ORDER.indexOf(statusOf(b));
      return byStatus || (idA < idB ? -1 : idA > idB ? 1 : 0);
    })
    .map(([, props]) => props);
}
