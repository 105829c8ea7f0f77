import { useLanguage } from '../i18n/LocaleProvider';
import { pickText } from '../i18n/locale';
import { MAP_TEXTS, type MapTextKey } from './mapTexts';

export function useMapText(): (key: MapTextKey) => string {
  const language = useLanguage();
  return (key) => pickText(MAP_TEXTS[key], language);
}
