import { useLanguage } from '../../i18n/LocaleProvider';
import { pickText } from '../../i18n/locale';
import { WEATHER_TEXTS, type WeatherTextKey } from './weatherTexts';

export function useWeatherText(): (key: WeatherTextKey) => string {
  const language = useLanguage();
  return (key) => pickText(WEATHER_TEXTS[key], language);
}
