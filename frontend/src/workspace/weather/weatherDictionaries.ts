import { MAP_CONTROL_TEXTS } from '../../map/basemap/mapLocale';
import { MAP_TEXTS } from '../../map/mapTexts';

// English texts the weather-map controls put into the document, with their vi / th /
// zh-CN / zh-TW texts.
export type Translations = readonly [vi: string, th: string, zhCN: string, zhTW: string];

// Descriptions of the floating buttons.
export const FLOATING_BUTTONS: Record<string, Translations> = {
  Pro: ['Thời tiết', 'อากาศ', '天气', '天氣'],
};

// The map's own controls that the weather controls also show, in the map's words: one
// source, so a control reads the same in either place.
const SHARED_WITH_MAP = [
  'projectionGlobe',
  'projectionFlat',
  'myLocation',
  'polygonOn',
  'polygonOff',
  'zones',
] as const satisfies ReadonlyArray<keyof typeof MAP_TEXTS>;

function mapWords(key: (typeof SHARED_WITH_MAP)[number]): [string, Translations] {
  const texts = MAP_TEXTS[key];
  return [texts.en, [texts.vi, texts.th, texts['zh-CN'], texts['zh-TW']]];
}

// The map library's attribution texts, as the library writes them in English, in the
// words the map's own controls use.
function controlWords(english: string, key: keyof typeof MAP_CONTROL_TEXTS): [string, Translations] {
  const texts = MAP_CONTROL_TEXTS[key];
  return [english, [texts.vi, texts.th, texts['zh-CN'], texts['zh-TW']]];
}

// Tooltips and popover titles; also every "title" and "aria-label".
export const TOOLTIPS: Record<string, Translations> = {
  'Weather layers': ['Lớp thời tiết nâng cao', 'ชั้นสภาพอากาศขั้นสูง', '天气图层', '天氣圖層'],
  ...Object.fromEntries(SHARED_WITH_MAP.map(mapWords)),
  'Show Data Inspector': ['Hiện số liệu tại điểm', 'แสดงข้อมูล ณ จุด', '显示该点数值', '顯示該點數值'],
  'Hide Data Inspector': ['Ẩn số liệu tại điểm', 'ซ่อนข้อมูล ณ จุด', '隐藏该点数值', '隱藏該點數值'],
  'Turn on Ruler': ['Bật thước đo', 'เปิดไม้บรรทัดวัดระยะ', '打开测距', '開啟測距'],
  'Turn off Ruler': ['Tắt thước đo', 'ปิดไม้บรรทัดวัดระยะ', '关闭测距', '關閉測距'],
  'Layer settings': ['Cài đặt lớp', 'ตั้งค่าชั้นข้อมูล', '图层设置', '圖層設定'],
  Radar: ['Radar thời tiết', 'เรดาร์ตรวจอากาศ', '天气雷达', '天氣雷達'],
  Satellite: ['Vệ tinh', 'ดาวเทียม', '卫星', '衛星'],
  'Ocean Currents': ['Dòng chảy', 'กระแสน้ำ', '海流', '海流'],
  'Temperature Contours': ['Nhiệt độ bề mặt biển', 'อุณหภูมิผิวน้ำทะเล', '海表温度', '海表溫度'],
  Winds: ['Gió', 'ลม', '风', '風'],
  Wave: ['Sóng biển', 'คลื่น', '海浪', '海浪'],
  'Polygon tool (3)': ['Vẽ vùng (phím 3)', 'วาดพื้นที่ (ปุ่ม 3)', '画区（按键 3）', '畫區（按鍵 3）'],
  Delete: ['Xóa hình đang vẽ', 'ลบรูปที่กำลังวาด', '删除正在画的图形', '刪除正在畫的圖形'],
  ...Object.fromEntries([
    controlWords('Toggle attribution', 'AttributionControl.ToggleAttribution'),
    controlWords('Map feedback', 'AttributionControl.MapFeedback'),
  ]),
};

// Drawer and weather-legend headings.
export const HEADINGS: Record<string, Translations> = {
  WIND: ['GIÓ', 'ลม', '风', '風'],
  WAVE: ['SÓNG', 'คลื่น', '浪', '浪'],
  CURRENT: ['DÒNG CHẢY', 'กระแสน้ำ', '流', '流'],
  AIR: ['KHÔNG KHÍ', 'อากาศ', '空气', '空氣'],
  SEA: ['BIỂN', 'ทะเล', '海', '海'],
  DEPTH: ['ĐỘ SÂU', 'ความลึก', '深度', '深度'],
  SPEED: ['TỐC ĐỘ', 'ความเร็ว', '速度', '速度'],
  DIRECTION: ['HƯỚNG', 'ทิศทาง', '方向', '方向'],
  HEIGHT: ['ĐỘ CAO', 'ความสูง', '高度', '高度'],
  PERIOD: ['CHU KỲ', 'คาบ', '周期', '週期'],
  TEMPERATURE: ['NHIỆT ĐỘ', 'อุณหภูมิ', '温度', '溫度'],
  PRESSURE: ['ÁP SUẤT', 'ความกดอากาศ', '气压', '氣壓'],
  'B.F': ['CẤP GIÓ', 'ระดับลม', '风级', '風級'],
  'Marine Layers': ['Lớp hàng hải', 'ชั้นข้อมูลทางทะเล', '海洋图层', '海洋圖層'],
  'Tropical Cyclones': ['Bão nhiệt đới', 'พายุหมุนเขตร้อน', '热带气旋', '熱帶氣旋'],
};
