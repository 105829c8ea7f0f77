// The account language: one page-wide short code that the account menu and centre speak
// and send with their calls. It starts from the stored UI language (else the browser's)
// and the signed-in content sets it on every change of the UI language.
import { useSyncExternalStore } from 'react';

import { languageOf, storedOrBrowserTag, type Language } from '../i18n/locale';

let current: Language = languageOf(storedOrBrowserTag());
const subscribers = new Set<() => void>();

export function accountLanguage(): Language {
  return current;
}

export function setAccountLanguage(language: Language): void {
  if (language === current) return;
  current = language;
  for (const callback of [...subscribers]) callback();
}

function subscribe(callback: () => void): () => void {
  subscribers.add(callback);
  return () => void subscribers.delete(callback);
}

export function useAccountLanguage(): Language {
  return useSyncExternalStore(subscribe, accountLanguage);
}
