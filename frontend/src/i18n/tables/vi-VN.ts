import { LAYER_RAIL_MESSAGES } from './layerRail';
export const viVN: Record<string, string> = {
  ...LAYER_RAIL_MESSAGES['vi'],
  'navBar.lang': 'Ngôn ngữ',
  'map.layerRail.title': 'Lớp bản đồ',
  'map.layersDrawer.title': 'Lớp hàng hải',
  'map.layerRail.edit': 'Tùy chỉnh thanh lớp',
};
