// The map's legend column, bottom right: each legend shows itself while it has
// something to explain. The closures legend goes before the habitat legend.
import type { ComponentType } from 'react';

import { ClosuresLegend } from './closures/ClosuresLegend';
import { HabitatLegend } from './fish/HabitatLegend';

export const MAP_LEGENDS: ReadonlyArray<ComponentType> = [ClosuresLegend, HabitatLegend];

export function MapLegends() {
  return (
    <div className="sv-map-legends">
      {MAP_LEGENDS.map((Legend, index) => (
        <Legend key={index} />
      ))}
    </div>
  );
}
