import { BookOpen } from 'lucide-react';

import { useLanguage } from '../i18n/LocaleProvider';
import { pickText } from '../i18n/locale';
import { history } from '../navigation/history';
import { setPanels } from '../workspace/panels';
import { TAB_RULE, TAB_TEXTS, useShellText } from '../workspace/shellTexts';

// The app bar's links on pages other than the workspace.
export function PageLinks() {
  const language = useLanguage(TAB_RULE);
  const text = useShellText();
  return (
    <nav className="sv-tabs" aria-label={text('navigationLabel')}>
      <a
        className="sv-tab"
        href="/"
        onClick={(event) => {
          event.preventDefault();
          history.push('/');
        }}
      >
        {pickText(TAB_TEXTS.map, language)}
      </a>
      <a className="sv-tab is-active" href="/terms" aria-current="page">
        {text('termsZone')}
      </a>
      <button
        type="button"
        className="sv-tab"
        onClick={() => {
          history.push('/');
          setPanels({ guideOpen: true });
        }}
      >
        <BookOpen size={16} aria-hidden />
        {pickText(TAB_TEXTS.guide, language)}
      </button>
    </nav>
  );
}
