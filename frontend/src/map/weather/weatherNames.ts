// The name shown for a weather code and for a category.
import type { IntlShape } from 'react-intl';

import { languageOf } from '../../i18n/locale';
import { weatherLayerName } from './weatherLayerNames';

type Messages = Pick<IntlShape, 'messages' | 'formatMessage' | 'locale'>;

// "map.layerName.<code>" where the locale tables override the name, else "map.<code>",
// else the page's own words for the code, else the code itself.
export function weatherName(code: string, intl: Messages): string {
  for (const id of [`map.layerName.${code}`, `map.${code}`]) {
    if (intl.messages[id]) return intl.formatMessage({ id });
  }
  return weatherLayerName(code, languageOf(intl.locale)) ?? code;
}

// The code's own name, without the rail's shorter wording: in the drawer's tree a node
// sits under a head that already says "Winds" or "Waves".
export function plainWeatherName(code: string, intl: Messages): string {
  const id = `map.${code}`;
  if (intl.messages[id]) return intl.formatMessage({ id });
  return weatherLayerName(code, languageOf(intl.locale), false) ?? code;
}

export function categoryName(category: string, intl: Messages): string {
  const id = `map.category.${category}`;
  return intl.messages[id] ? intl.formatMessage({ id }) : category;
}
