import { enUS } from './en-US';

export const zhCN: Record<string, string> = {
  ...enUS,
  'navBar.lang': '语言',
  'map.layerRail.title': '图层',
  'map.layersDrawer.title': '海洋图层',
  'map.layerRail.edit': '自定义图层栏',
};
