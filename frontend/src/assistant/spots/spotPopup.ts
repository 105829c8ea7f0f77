// The popup of a saved spot. Names and notes can come from the assistant, so every piece
// goes in as a text node.
import type { Language } from '../../i18n/locale';
import { joinList } from '../../i18n/numbers';
import { formatLatLon } from '../positionText';
import type { FishingSpot } from './spotApi';

function line(tag: 'strong' | 'div', text: string, className?: string): HTMLElement {
  const element = document.createElement(tag);
  element.textContent = text;
  if (className) element.className = className;
  return element;
}

export function spotPopupContent(spot: FishingSpot, language: Language): HTMLElement {
  const root = document.createElement('div');
  root.className = 'sv-as-popup';
  root.append(line('strong', spot.name, 'sv-as-popup-name'), line('div', formatLatLon(spot.lat, spot.lon)));
  if (spot.species.length > 0) root.append(line('div', joinList(spot.species, language)));
  if (spot.note) root.append(line('div', spot.note, 'sv-as-popup-note'));
  return root;
}
