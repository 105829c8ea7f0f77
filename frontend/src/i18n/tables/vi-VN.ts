export const viVN: Record<string, string> = {
  'navBar.lang': 'Ngôn ngữ',
  'map.layerRail.title': 'Lớp bản đồ',
  'map.layersDrawer.title': 'Lớp hàng hải',
  'map.layerRail.edit': 'Tuỳ chỉnh thanh lớp',
};
