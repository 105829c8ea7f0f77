import { ChevronDown } from 'lucide-react';
import { useIntl } from 'react-intl';

import { DropdownMenu, MenuRadioGroup } from '../ui/DropdownMenu';
import { LANGUAGE_CHOICES, setUiLanguage, type UiTag } from './locale';
import { useUiTag } from './LocaleProvider';

// The app bar's language menu; a choice applies at once, without reloading the page.
export function LanguageSwitcher() {
  const tag = useUiTag();
  const intl = useIntl();
  const current = LANGUAGE_CHOICES.find((choice) => choice.tag === tag) ?? LANGUAGE_CHOICES[0];
  const label = intl.formatMessage({ id: 'navBar.lang', defaultMessage: 'Ngôn ngữ' });
  return (
    <DropdownMenu
      align="end"
      label={label}
      trigger={
        <button
          type="button"
          className="sv-lang"
          aria-label={`${label}: ${current.name}`}
          data-lang={current.tag}
        >
          <span aria-hidden>{current.flag}</span>
          <span className="sv-lang-name">{current.name}</span>
          <ChevronDown size={14} aria-hidden />
        </button>
      }
    >
      <MenuRadioGroup<UiTag>
        value={tag}
        onValueChange={(next) => setUiLanguage(next, false)}
        options={LANGUAGE_CHOICES.map((choice) => ({
          value: choice.tag,
          label: (
            <span data-lang-choice={choice.tag}>
              {choice.flag} {choice.name}
            </span>
          ),
        }))}
      />
    </DropdownMenu>
  );
}
