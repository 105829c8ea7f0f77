// The map library's own control texts (zoom buttons, compass, popup close, the canvas
// name) in the UI language. The library reads its table when a control is built, so a
// language change also relabels the controls already on screen.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { LANGUAGES, type Language } from '../../i18n/locale';

type ControlKey =
  | 'NavigationControl.ZoomIn'
  | 'NavigationControl.ZoomOut'
  | 'NavigationControl.ResetBearing'
  | 'Popup.Close'
  | 'Map.Title'
  | 'Marker.Title'
  | 'AttributionControl.ToggleAttribution'
  | 'AttributionControl.MapFeedback';

export const MAP_CONTROL_TEXTS: Record<ControlKey, Record<Language, string>> = {
  'NavigationControl.ZoomIn': {
    vi: 'Phóng to',
    en: 'Zoom in',
    th: 'ซูมเข้า',
    'zh-CN': '放大',
    'zh-TW': '放大',
  },
  'NavigationControl.ZoomOut': {
    vi: 'Thu nhỏ',
    en: 'Zoom out',
    th: 'ซูมออก',
    'zh-CN': '缩小',
    'zh-TW': '縮小',
  },
  'NavigationControl.ResetBearing': {
    vi: 'Kéo để xoay bản đồ, bấm để quay về hướng bắc',
    en: 'Drag to rotate the map, click to turn north up',
    th: 'ลากเพื่อหมุนแผนที่ คลิกเพื่อหันทิศเหนือขึ้น',
    'zh-CN': '拖动可旋转地图，点击恢复正北朝上',
    'zh-TW': '拖曳可旋轉地圖，點一下恢復正北朝上',
  },
  'Popup.Close': { vi: 'Đóng', en: 'Close', th: 'ปิด', 'zh-CN': '关闭', 'zh-TW': '關閉' },
  'Map.Title': { vi: 'Bản đồ', en: 'Map', th: 'แผนที่', 'zh-CN': '地图', 'zh-TW': '地圖' },
  'Marker.Title': {
    vi: 'Điểm đánh dấu trên bản đồ',
    en: 'Map marker',
    th: 'หมุดบนแผนที่',
    'zh-CN': '地图标记',
    'zh-TW': '地圖標記',
  },
  'AttributionControl.ToggleAttribution': {
    vi: 'Hiện hoặc ẩn nguồn bản đồ',
    en: 'Show or hide the map sources',
    th: 'แสดงหรือซ่อนแหล่งที่มาของแผนที่',
    'zh-CN': '显示或隐藏地图来源',
    'zh-TW': '顯示或隱藏地圖來源',
  },
  'AttributionControl.MapFeedback': {
    vi: 'Góp ý về bản đồ',
    en: 'Map feedback',
    th: 'ส่งความคิดเห็นเกี่ยวกับแผนที่',
    'zh-CN': '地图意见反馈',
    'zh-TW': '地圖意見回饋',
  },
};

const KEYS = Object.keys(MAP_CONTROL_TEXTS) as ControlKey[];

// The `locale` option of a map built in `language`.
export function mapControlLocale(language: Language): Record<string, string> {
  return Object.fromEntries(KEYS.map((key) => [key, MAP_CONTROL_TEXTS[key][language]]));
}

// The library's elements that carry one of its texts; `title` where it sets one too.
const LABELLED: readonly { selector: string; key: ControlKey; title: boolean }[] = [
  { selector: '.maplibregl-ctrl-zoom-in', key: 'NavigationControl.ZoomIn', title: true },
  { selector: '.maplibregl-ctrl-zoom-out', key: 'NavigationControl.ZoomOut', title: true },
  { selector: '.maplibregl-ctrl-compass', key: 'NavigationControl.ResetBearing', title: true },
  { selector: '.maplibregl-ctrl-attrib-button', key: 'AttributionControl.ToggleAttribution', title: true },
  { selector: '.maplibregl-popup-close-button', key: 'Popup.Close', title: false },
  { selector: '.maplibregl-canvas', key: 'Map.Title', title: false },
  { selector: '.maplibregl-marker', key: 'Marker.Title', title: false },
];

// The library's English and every language's text of `key`: a label among them was set
// by the library, any other one by the page and stays.
function libraryLabels(key: ControlKey): Set<string> {
  const english: Record<ControlKey, string> = {
    'NavigationControl.ZoomIn': 'Zoom in',
    'NavigationControl.ZoomOut': 'Zoom out',
    'NavigationControl.ResetBearing': 'Drag to rotate map, click to reset north',
    'Popup.Close': 'Close popup',
    'Map.Title': 'Map',
    'Marker.Title': 'Map marker',
    'AttributionControl.ToggleAttribution': 'Toggle attribution',
    'AttributionControl.MapFeedback': 'Map feedback',
  };
  return new Set([english[key], ...LANGUAGES.map((language) => MAP_CONTROL_TEXTS[key][language])]);
}

// Switches a built map to `language`: its table for what it builds next, and the labels
// of what it already built.
export function applyMapLocale(map: MapLibreMap, language: Language): void {
  Object.assign(map._locale, mapControlLocale(language));
  const container = map.getContainer();
  for (const { selector, key, title } of LABELLED) {
    const known = libraryLabels(key);
    const text = MAP_CONTROL_TEXTS[key][language];
    for (const element of container.querySelectorAll(selector)) {
      if (!known.has(element.getAttribute('aria-label') ?? '')) continue;
      element.setAttribute('aria-label', text);
      if (title) element.setAttribute('title', text);
    }
  }
}
