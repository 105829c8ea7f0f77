import { LAYER_RAIL_MESSAGES } from './layerRail';
import { enUS } from './en-US';

export const zhTW: Record<string, string> = {
  ...enUS,
  ...LAYER_RAIL_MESSAGES['zh-TW'],
  'navBar.lang': '語言',
  'map.layerRail.title': '圖層',
  'map.layersDrawer.title': '海洋圖層',
  'map.layerRail.edit': '自訂圖層列',
};
