// The own vessel's last fix under the panel's header; a click moves the chart to it,
// with the vessel's name on the pin.
import { Navigation } from 'lucide-react';

import type { Language } from '../i18n/locale';
import { assistantText } from './assistantTexts';
import { moveMapTo } from './mapMoves';
import { ownVesselText } from './ownVesselText';
import { useSpotBook } from './spots/spotBook';

export function OwnVesselLine({ language }: { language: Language }) {
  const own = useSpotBook((book) => book.own);
  if (!own) {
    return (
      <p
        className="sv-as-own is-missing"
        title={assistantText('ownMissingHint', language)}
        data-testid="assistant-own"
      >
        {assistantText('ownMissing', language)}
      </p>
    );
  }
  const name = own.name?.trim() || assistantText('ownVessel', language);
  return (
    <button
      type="button"
      className="sv-as-own"
      title={name}
      onClick={() => moveMapTo({ lat: own.lat, lon: own.lon, zoom: 10, label: name })}
      data-testid="assistant-own"
    >
      <Navigation size={13} aria-hidden />
      <span>{ownVesselText(own, Date.now(), language)}</span>
    </button>
  );
}
