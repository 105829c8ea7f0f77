import { useEffect, useRef } from 'react';

import { useLanguage } from '../../i18n/LocaleProvider';
import { SHELL_RULE } from '../shellTexts';
import { WeatherTranslator } from './weatherTranslation';

// Keeps the weather controls' English texts in the UI language while the workspace
// shows; everything goes back to English when it goes.
export function useWeatherTranslation(): void {
  const language = useLanguage(SHELL_RULE);
  const translator = useRef<WeatherTranslator | null>(null);

  useEffect(() => {
    const current = new WeatherTranslator(document.body, 'en');
    current.start();
    translator.current = current;
    return () => {
      current.stop();
      translator.current = null;
    };
  }, []);

  useEffect(() => {
    translator.current?.setLanguage(language);
  }, [language]);
}
