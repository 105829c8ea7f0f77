import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';
import { IntlProvider } from 'react-intl';

import {
  currentUiTag,
  initialUiTag,
  languageOf,
  subscribeUiTag,
  type Language,
  type LanguageRule,
  type UiTag,
} from './locale';
import { LOCALE_TABLES } from './tables';

const UiTagContext = createContext<UiTag>('vi-VN');

// Missing keys and locale data show the caller's default text: nothing to report.
function ignoreFormattingError(): void {}

export function LocaleProvider({ children }: { children: ReactNode }) {
  const [tag, setTag] = useState<UiTag>(() => initialUiTag());

  useEffect(() => {
    const unsubscribe = subscribeUiTag(setTag);
    // Another window of the page changed the language.
    const onStorage = () => setTag(currentUiTag());
    window.addEventListener('storage', onStorage);
    return () => {
      unsubscribe();
      window.removeEventListener('storage', onStorage);
    };
  }, []);

  useEffect(() => {
    document.documentElement.lang = tag;
  }, [tag]);

  return (
    <UiTagContext.Provider value={tag}>
      <IntlProvider
        locale={tag}
        messages={LOCALE_TABLES[tag] ?? LOCALE_TABLES['vi-VN']}
        defaultLocale="vi-VN"
        onError={ignoreFormattingError}
      >
        {children}
      </IntlProvider>
    </UiTagContext.Provider>
  );
}

// The provider's UI tag.
export function useUiTag(): UiTag {
  return useContext(UiTagContext);
}

// The provider's tag read with a module's rule.
export function useLanguage(rule?: LanguageRule): Language {
  return languageOf(useUiTag(), rule);
}
