// A layer's failure in the UI language: the engine reports why, the panel words it, so a
// Thai row never shows the engine's English. A request of the map-data host reads as it
// does wherever it is shown (`hostFailureText.ts`): the host's own words, or the link's.
import type { Language } from '../../../i18n/locale';
import type { LayerFailure } from '../engine/types';
import { oceanText, type OceanTexts } from '../texts';
import type { OceanLayerSpec } from '../types';
import { hostSaysText, unreachableText } from './hostFailureText';
import { catalogText } from './layerNames';

export function failureText(
  failure: LayerFailure,
  s: OceanTexts,
  lang: Language,
  specs: Readonly<Record<string, OceanLayerSpec>>,
): string {
  const layer = (id: string | undefined) => {
    const spec = id === undefined ? undefined : specs[id];
    return spec ? catalogText(spec.label, lang) : (id ?? '');
  };
  // A field that draws the rest of its tiles: only some areas are missing.
  const partly = failure.partial === true && 'layerId' in failure && failure.layerId !== undefined;
  const says = (id: string | undefined, text: string) => {
    if (id === undefined) return `${s.layerError}: ${text}`;
    return oceanText(s, partly ? 'layerSomeAreasSays' : 'layerSays', { layer: layer(id), text });
  };
  switch (failure.reason) {
    case 'unknown-layer':
      return oceanText(s, 'layerUnknown', { layer: failure.layerId });
    case 'no-data':
      return oceanText(s, 'layerNoData', { layer: layer(failure.layerId) });
    case 'host':
      return says(failure.layerId, hostSaysText(failure.detail, failure.status, lang));
    case 'link':
      return says(failure.layerId, unreachableText(lang));
    case 'tiles': {
      const status = failure.status === undefined ? '' : ` (HTTP ${failure.status})`;
      if (failure.layerId === undefined) return `${s.layerError}${status}`;
      const key = partly ? 'layerSomeAreas' : 'layerTilesFailed';
      return oceanText(s, key, { layer: layer(failure.layerId) }) + status;
    }
    case 'other':
      return `${s.layerError}: ${failure.detail}`;
  }
}
