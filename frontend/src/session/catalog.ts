// The public catalogue as the sign-in screens see it, cached for the page's life.
import { useEffect, useSyncExternalStore } from 'react';

import { COUNTRY_NAMES } from '../i18n/countries';
import type { Language } from '../i18n/locale';
import { invoke } from '../native/bridge';

export interface Country {
  code: string;
  name: Record<Language, string>;
}

export type CatalogView =
  | { status: 'loading' }
  | { status: 'failed' }
  | { status: 'ready'; signupEnabled: boolean; countries: Country[]; legacy: boolean; at: number };

const FRESH_MS = 5 * 60 * 1000;

const BUILT_IN = Object.entries(COUNTRY_NAMES) as Array<[string, Record<Language, string>]>;
const BUILT_IN_NAMES = new Map(BUILT_IN);
const LANGS: Language[] = ['vi', 'en', 'th', 'zh-CN', 'zh-TW'];

export const BUILT_IN_COUNTRIES: Country[] = BUILT_IN.map(([code, name]) => ({ code, name }));

// The catalogue's countries: entries with a two-letter code, first of each code only.
export function countryList(countries: unknown): Country[] {
  if (!Array.isArray(countries)) return BUILT_IN_COUNTRIES;
  const seen = new Set<string>();
  const list: Country[] = [];
  for (const entry of countries) {
    if (typeof entry !== 'object' || entry === null) continue;
    const record = entry as { code?: unknown; name?: unknown };
    const code = typeof record.code === 'string' ? record.code.trim().toUpperCase() : '';
    if (!/^[A-Z]{2}$/.test(code) || seen.has(code)) continue;
    seen.add(code);
    const given =
      typeof record.name === 'object' && record.name !== null ? (record.name as Record<string, unknown>) : {};
    const nameIn = (language: Language): string => {
      const own = given[language];
      if (typeof own === 'string' && own.trim()) return own;
      const builtIn = BUILT_IN_NAMES.get(code)?.[language];
      if (builtIn) return builtIn;
      return typeof given.en === 'string' && given.en.trim() ? given.en : code;
    };
    list.push({
      code,
      name: Object.fromEntries(LANGS.map((l) => [l, nameIn(l)])) as Record<Language, string>,
    });
  }
  return list;
}

export function catalogView(answer: unknown, now: number): CatalogView {
  const record = (typeof answer === 'object' && answer !== null ? answer : {}) as Record<string, unknown>;
  return {
    status: 'ready',
    signupEnabled: record.signupEnabled === true,
    countries: countryList(record.countries),
    legacy: !Array.isArray(record.countries),
    at: now,
  };
}

let view: CatalogView = { status: 'loading' };
let running = false;
const listeners = new Set<() => void>();

function set(next: CatalogView): void {
  view = next;
  for (const listener of [...listeners]) listener();
}

export function fetchCatalog(language: string): void {
  if (running) return;
  if (view.status === 'ready' && Date.now() - view.at < FRESH_MS) return;
  running = true;
  invoke('pelora_public_catalog', { language })
    .then((answer) => set(catalogView(answer, Date.now())))
    .catch(() => {
      if (view.status !== 'ready') set({ status: 'failed' });
    })
    .finally(() => {
      running = false;
    });
}

// The catalogue, fetched when a screen opens and again on focus or reconnection until ready.
export function useCatalog(language: string): CatalogView {
  const current = useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    () => view,
  );
  useEffect(() => {
    fetchCatalog(language);
    const again = () => {
      if (view.status !== 'ready') fetchCatalog(language);
    };
    window.addEventListener('online', again);
    window.addEventListener('focus', again);
    return () => {
      window.removeEventListener('online', again);
      window.removeEventListener('focus', again);
    };
  }, [language]);
  return current;
}
