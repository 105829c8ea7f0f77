// The name shown for a weather code and for a category.
import type { IntlShape } from 'react-intl';

type Messages = Pick<IntlShape, 'messages' | 'formatMessage'>;

// "map.layerName.<code>" where the tables override the name, else "map.<code>", else
// the code itself.
export function weatherName(code: string, intl: Messages): string {
  for (const id of [`map.layerName.${code}`, `map.${code}`]) {
    if (intl.messages[id]) return intl.formatMessage({ id });
  }
  return code;
}

export function categoryName(category: string, intl: Messages): string {
  const id = `map.category.${category}`;
  return intl.messages[id] ? intl.formatMessage({ id }) : category;
}
