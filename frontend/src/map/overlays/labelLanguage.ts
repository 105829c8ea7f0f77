// The page-wide language of place names on the chart: Vietnamese, English or Thai.
import type { ExpressionSpecification, Map as MapLibreMap } from 'maplibre-gl';

export type LabelLanguage = 'vi' | 'en' | 'th';

export const LOCALIZED_LABEL_KEY = 'pelora:localized-label';
export const OFFLINE_LABEL_KEY = 'pelora:offline-label';

export const REFERENCE_LABEL_LAYERS = [
  'sv-ref-mpa-label',
  'sv-ref-boundary-label',
  'sv-ref-th-island-label-minor',
  'sv-ref-th-island-label-major',
];

let language: LabelLanguage = 'vi';

export function labelLanguage(): LabelLanguage {
  return language;
}

// Thai for Thai, English for English and both Chinese, Vietnamese otherwise: the
// glyphs the chart carries have no Chinese characters.
export function labelLanguageOfLocale(locale: string): LabelLanguage {
  const tag = locale.toLowerCase();
  if (tag.startsWith('th')) return 'th';
  if (tag.startsWith('en') || tag.startsWith('zh')) return 'en';
  return 'vi';
}

export function localizedLabel(): ExpressionSpecification {
  return ['coalesce', ['get', `name_${language}`], ['get', 'name_en'], ''];
}

function hasLocalizedMetadata(layer: { metadata?: unknown }): boolean {
  const metadata = layer.metadata as Record<string, unknown> | undefined;
  return !!metadata && metadata[LOCALIZED_LABEL_KEY] === true;
}

// Points every localized label layer of the map at the current language.
export function relabel(map: MapLibreMap): void {
  for (const id of REFERENCE_LABEL_LAYERS) {
    if (map.getLayer(id)) map.setLayoutProperty(id, 'text-field', localizedLabel());
  }
  for (const layer of map.getStyle()?.layers ?? []) {
    if (layer.type === 'symbol' && hasLocalizedMetadata(layer) && !REFERENCE_LABEL_LAYERS.includes(layer.id))
      map.setLayoutProperty(layer.id, 'text-field', localizedLabel());
  }
}

export function setLabelLanguage(map: MapLibreMap | null, next: LabelLanguage): void {
  language = next;
  if (map) relabel(map);
}
