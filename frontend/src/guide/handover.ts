// The assistant reads the guide of the UI language: it is handed to the native side
// whenever that language changes. A failure leaves the native side with its previous
// guide; the assistant's guide tool then says that none is loaded.
import { useEffect } from 'react';

import { reportUnlessLeaving } from '../app/pageLeaving';
import { useLanguage } from '../i18n/LocaleProvider';
import type { Language } from '../i18n/locale';
import { invoke, isInsideApp } from '../native/bridge';

function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

// The articles load with their own chunk, so the page starts without them.
export async function handOverGuide(language: Language): Promise<void> {
  if (!isInsideApp()) return;
  try {
    const { guideArticlesFor } = await import('./search');
    await invoke('assistant_set_guide', { language, articles: guideArticlesFor(language) });
  } catch (error) {
    reportUnlessLeaving(() => console.warn('[assistant] guide not loaded:', errorText(error)));
  }
}

export function useGuideHandover(): void {
  const language = useLanguage();
  useEffect(() => {
    void handOverGuide(language);
  }, [language]);
}
