import { useLanguage } from '../../i18n/LocaleProvider';
import { pickText } from '../../i18n/locale';
import { FISH_TEXTS, type FishTextKey } from './fishTexts';

export function useFishText(): (key: FishTextKey) => string {
  const language = useLanguage();
  return (key) => pickText(FISH_TEXTS[key], language);
}
