// The settings place of a fish entry: while on, a button that opens the species' habitat
// popover; while off, a hidden, disabled button that says why.
import { Settings2 } from 'lucide-react';

import { useLanguage } from '../../i18n/LocaleProvider';
import { pickText } from '../../i18n/locale';
import { FISH_TEXTS } from './fishTexts';

export function FishSettingsButton({ name, on }: { speciesId: string; name: string; on: boolean }) {
  const language = useLanguage();
  if (!on) {
    return (
      <button
        type="button"
        className="pl-rail-settings-button"
        hidden
        disabled
        title={pickText(FISH_TEXTS.settingsInactive, language)}
      />
    );
  }
  const label = `${name}: ${pickText(FISH_TEXTS.settings, language)}`;
  return (
    <button type="button" className="pl-rail-settings-button" aria-label={label} title={label}>
      <Settings2 size={14} aria-hidden />
    </button>
  );
}
