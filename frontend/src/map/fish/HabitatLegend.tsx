// The habitat legend, shown while at least one species is on. Zones drawn from an
// earlier day's answer, while today's cannot be had, are named with their day.
import { useEffect, useSyncExternalStore } from 'react';

import { useLanguage } from '../../i18n/LocaleProvider';
import { LOCALE_TAG_OF, textsOf } from '../../i18n/locale';
import { oceanCatalogState, subscribeOceanCatalog } from '../ocean/catalogStore';
import { dayName, noonOfDay } from '../mapDay';
import { useMapStore } from '../mapStore';
import { useSpeciesName } from './FishRailGroup';
import { FISH_TEXTS } from './fishTexts';
import { gridSpecies } from './habitatGrid';
import { HABITAT_RAMP, SCORE_HIGH, SCORE_LOW } from './habitatStyle';
import { useFishText } from './useFishText';
import { useZoneDays } from './zoneLayers';

const LEGEND_WIDTH_VAR = '--sv-fish-legend-w';

export function HabitatLegend() {
  const text = useFishText();
  const active = useMapStore((s) => s.activeFishLayerIds);
  const catalog = useSyncExternalStore(subscribeOceanCatalog, oceanCatalogState).catalog;
  const zoneDays = useZoneDays((s) => s.days);
  const language = useLanguage();
  const speciesName = useSpeciesName();
  const shown = active.length > 0;
  useEffect(() => {
    if (!shown) return;
    document.documentElement.style.setProperty(LEGEND_WIDTH_VAR, '258px');
    return () => void document.documentElement.style.removeProperty(LEGEND_WIDTH_VAR);
  }, [shown]);
  if (!shown) return null;
  const withGrid = gridSpecies(catalog);
  const anyGrid = active.some((id) => withGrid.has(id));
  const zoneForm = active.some((id) => !withGrid.has(id));
  // The zone form only: a species with a grid shows its grid, not the zones.
  const dated = active.filter((id) => !withGrid.has(id) && zoneDays[id]);
  const ramp = HABITAT_RAMP.map(([fraction, colour]) => `${colour} ${fraction * 100}%`).join(', ');
  return (
    <div className="pl-habitat-legend">
      <div className="pl-habitat-legend-head">
        <strong>{anyGrid ? text('legendTitleGrid') : text('legendTitleZones')}</strong>
        <span>{text('unit')}</span>
      </div>
      {dated.map((id) => (
        <p key={id} className="pl-habitat-legend-day" role="status">
          {textsOf(FISH_TEXTS, language)('zonesDay', {
            species: speciesName(id),
            day: dayName(noonOfDay(zoneDays[id]), LOCALE_TAG_OF[language]),
          })}
        </p>
      ))}
      <div className="pl-habitat-legend-bar" style={{ background: `linear-gradient(90deg, ${ramp})` }} />
      <div className="pl-habitat-legend-ticks">
        <span>
          {SCORE_LOW} · {text('low')}
        </span>
        <span>85</span>
        <span>
          {text('high')} · {SCORE_HIGH}+
        </span>
      </div>
      {zoneForm && (
        <div className="pl-habitat-legend-key">
          <span className="pl-habitat-dash" aria-hidden />
          {text('topBand')}
        </div>
      )}
      <p className="pl-habitat-legend-note">{text('note')}</p>
    </div>
  );
}
