// Planned ocean entries made into full stack entries: the presentation's defaults first,
// then the entry's own settings, so a setup may carry any stack setting it wants.
import { newInstance, type LayerInstance, type Presentation } from '../../map/ocean/stack/instances';
import type { OceanLayerSpec } from '../../map/ocean/types';
import type { PlannedOceanEntry } from './mapSetupTypes';

export function buildEntries(
  entries: readonly PlannedOceanEntry[],
  catalog: Readonly<Record<string, OceanLayerSpec>>,
  existing: readonly LayerInstance[] = [],
): LayerInstance[] {
  const built: LayerInstance[] = [];
  for (const entry of entries) {
    const spec = catalog[entry.layerId];
    if (!spec) continue;
    const defaults = newInstance(spec, entry.presentation as Presentation, [...existing, ...built]);
    const settings = Object.fromEntries(
      Object.entries(entry.settings ?? {}).filter(([, v]) => v !== undefined),
    );
    const instance = {
      ...defaults,
      ...settings,
      layerId: entry.layerId,
      presentation: entry.presentation,
      uid: defaults.uid,
    };
    if (entry.depth !== undefined) instance.depth = entry.depth;
    built.push(instance as LayerInstance);
  }
  return built;
}
