// A layer's failure in the UI language: the engine reports why, the panel words it, so a
// Thai row never shows the engine's English.
import type { Language } from '../../../i18n/locale';
import type { LayerFailure } from '../engine/types';
import { oceanText, type OceanTexts } from '../texts';
import type { OceanLayerSpec } from '../types';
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
  switch (failure.reason) {
    case 'unknown-layer':
      return oceanText(s, 'layerUnknown', { layer: failure.layerId });
    case 'no-data':
      return oceanText(s, 'layerNoData', { layer: layer(failure.layerId) });
    case 'tiles': {
      const status = failure.status === undefined ? '' : ` (HTTP ${failure.status})`;
      if (failure.layerId === undefined) return `${s.layerError}${status}`;
      return oceanText(s, 'layerTilesFailed', { layer: layer(failure.layerId) }) + status;
    }
    case 'request': {
      const status = failure.status === undefined ? '' : ` (HTTP ${failure.status})`;
      if (failure.layerId === undefined) return `${s.layerError}${status}`;
      return oceanText(s, 'layerRequestFailed', { layer: layer(failure.layerId) }) + status;
    }
    case 'other':
      return `${s.layerError}: ${failure.detail}`;
  }
}
