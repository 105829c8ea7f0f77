import { LAYER_RAIL_MESSAGES } from './layerRail';
// Message texts of the map workspace, by key; the other tables lay their own texts over
// this one. Texts use ICU message syntax.
export const enUS: Record<string, string> = {
  ...LAYER_RAIL_MESSAGES['en'],
  'navBar.lang': 'Language',
  'map.layerRail.title': 'Layers',
  'map.layersDrawer.title': 'Marine Layers',
  'map.layerRail.edit': 'Customise rail',
};
