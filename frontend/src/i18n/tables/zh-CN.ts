import { LAYER_RAIL_MESSAGES } from './layerRail';
import { enUS } from './en-US';

export const zhCN: Record<string, string> = {
  ...enUS,
  ...LAYER_RAIL_MESSAGES['zh-CN'],
  'navBar.lang': '语言',
  'map.layerRail.title': '图层',
  'map.layersDrawer.title': '海洋图层',
  'map.layerRail.edit': '自定义图层栏',
};
