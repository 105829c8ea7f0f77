// The habitat legend, shown while at least one species is on.
import { useEffect, useSyncExternalStore } from 'react';

import { oceanCatalogState, subscribeOceanCatalog } from '../ocean/catalogStore';
import { useMapStore } from '../mapStore';
import { gridSpecies } from './habitatGrid';
import { HABITAT_RAMP, SCORE_HIGH, SCORE_LOW } from './habitatStyle';
import { useFishText } from './useFishText';

const LEGEND_WIDTH_VAR = '--sv-fish-legend-w';

export function HabitatLegend() {
  const text = useFishText();
  const active = useMapStore((s) => s.activeFishLayerIds);
  const catalog = useSyncExternalStore(subscribeOceanCatalog, oceanCatalogState).catalog;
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
  const ramp = HABITAT_RAMP.map(([fraction, colour]) => `${colour} ${fraction * 100}%`).join(', ');
  return (
    <div className="pl-habitat-legend">
      <div className="pl-habitat-legend-head">
        <strong>{anyGrid ? text('legendTitleGrid') : text('legendTitleZones')}</strong>
        <span>{text('unit')}</span>
      </div>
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
