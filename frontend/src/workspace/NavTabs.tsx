import { BookOpen, Map, Navigation, Radar, SlidersHorizontal } from 'lucide-react';
import type { ReactNode } from 'react';

import { useLanguage } from '../i18n/LocaleProvider';
import { pickText } from '../i18n/locale';
import { cn } from '../ui/cn';
import { Tooltip } from '../ui/Tooltip';
import { setPanels, usePanels } from './panels';
import { shellText, TAB_RULE, TAB_TEXTS, useShellText } from './shellTexts';
import { activeTab, clickTab, TABS, type Tab } from './tabs';

const ICONS: Record<Tab, ReactNode> = {
  map: <Map size={16} aria-hidden />,
  ais: <Radar size={16} aria-hidden />,
  navigation: <Navigation size={16} aria-hidden />,
  guide: <BookOpen size={16} aria-hidden />,
  settings: <SlidersHorizontal size={16} aria-hidden />,
};

export function NavTabs() {
  const panels = usePanels();
  const language = useLanguage(TAB_RULE);
  const text = useShellText();
  const active = activeTab(panels);
  return (
    <nav className="sv-tabs" aria-label={text('navigationLabel')}>
      {TABS.map((tab) => {
        const name = pickText(TAB_TEXTS[tab], language);
        const hint =
          tab === 'settings' ? shellText('settingsHint', language) : tab === 'guide' ? `${name} (F1)` : '';
        const isActive = tab === active;
        return (
          <Tooltip key={tab} content={hint}>
            <button
              type="button"
              data-tab={tab}
              className={cn('sv-tab', isActive && 'is-active')}
              aria-current={isActive ? 'page' : undefined}
              aria-expanded={tab === 'map' || isActive ? undefined : false}
              onClick={() => setPanels(clickTab(tab))}
            >
              {ICONS[tab]}
              <span>{name}</span>
            </button>
          </Tooltip>
        );
      })}
    </nav>
  );
}
