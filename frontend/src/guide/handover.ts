// The assistant reads the guide of the UI language: it is handed to the native side
// whenever that language changes. A failure leaves the native side with its previous
// guide; the assistant's guide tool then says that none is loaded.
import { useEffect } from 'react';

import { useLanguage } from '../i18n/LocaleProvider';
import { invoke, isInsideApp } from '../native/bridge';
import { guideArticlesFor } from './search';

function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

export function handOverGuide(language: ReturnType<typeof useLanguage>): Promise<void> {
  if (!isInsideApp()) return Promise.resolve();
  return invoke('assistant_set_guide', { language, articles: guideArticlesFor(language) }).then(
    () => undefined,
    (error: unknown) => console.warn('[assistant] guide not loaded:', errorText(error)),
  );
}

export function useGuideHandover(): void {
  const language = useLanguage();
  useEffect(() => {
    void handOverGuide(language);
  }, [language]);
}
