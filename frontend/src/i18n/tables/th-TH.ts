import { LAYER_RAIL_MESSAGES } from './layerRail';
import { enUS } from './en-US';

export const thTH: Record<string, string> = {
  ...enUS,
  ...LAYER_RAIL_MESSAGES['th'],
  'navBar.lang': 'ภาษา',
  'map.layerRail.title': 'ชั้นข้อมูล',
  'map.layersDrawer.title': 'ชั้นข้อมูลทางทะเล',
  'map.layerRail.edit': 'ปรับแต่งแถบชั้นข้อมูล',
};
