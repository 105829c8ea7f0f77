// Words of the weather layer tree and the layers' controls, in five
// languages.
import { useLanguage } from '../../i18n/LocaleProvider';
import { type Language, pickText, type Texts } from '../../i18n/locale';

const t = (en: string, vi: string, th: string, zhCN: string, zhTW: string): Texts => ({
  en,
  vi,
  th,
  'zh-CN': zhCN,
  'zh-TW': zhTW,
});

export const WEATHER_TREE_TEXTS = {
  winds: t('Winds', 'Gió', 'ลม', '风', '風'),
  waves: t('Waves', 'Sóng', 'คลื่น', '波浪', '波浪'),
  swell: t('Swell', 'Sóng lừng', 'คลื่นลูกยาว', '涌浪', '湧浪'),
  oceanCurrents: t('Ocean Currents', 'Dòng chảy biển', 'กระแสน้ำในมหาสมุทร', '洋流', '洋流'),
  radar: t('Radar', 'Radar', 'เรดาร์', '雷达', '雷達'),
  satellite: t('Satellite', 'Vệ tinh', 'ดาวเทียม', '卫星', '衛星'),
  temperatureContours: t('Temperature Contours', 'Đường đẳng nhiệt', 'เส้นชั้นอุณหภูมิ', '等温线', '等溫線'),
  wave: t('Wave', 'Sóng', 'คลื่น', '浪', '浪'),
  windFlow: t(
    'Wind Direction (Animated Flow)',
    'Hướng gió (dòng chuyển động)',
    'ทิศทางลม (ภาพเคลื่อนไหว)',
    '风向（动态流线）',
    '風向（動態流線）',
  ),
  waveFlow: t(
    'Wave Direction (Animated Flow)',
    'Hướng sóng (dòng chuyển động)',
    'ทิศทางคลื่น (ภาพเคลื่อนไหว)',
    '浪向（动态流线）',
    '浪向（動態流線）',
  ),
  swellFlow: t(
    'Swell Direction (Animated Flow)',
    'Hướng sóng lừng (dòng chuyển động)',
    'ทิศทางคลื่นลูกยาว (ภาพเคลื่อนไหว)',
    '涌浪方向（动态流线）',
    '湧浪方向（動態流線）',
  ),
  currentsFlow: t(
    'Ocean Currents (Animated Flow)',
    'Dòng chảy biển (dòng chuyển động)',
    'กระแสน้ำ (ภาพเคลื่อนไหว)',
    '洋流（动态流线）',
    '洋流（動態流線）',
  ),
  temperaturesBoundaries: t(
    'Temperatures (with boundaries)',
    'Nhiệt độ (kèm đường ranh giới)',
    'อุณหภูมิ (พร้อมเส้นเขตแดน)',
    '气温（含边界）',
    '氣溫（含邊界）',
  ),
  'map.layerGroup.conditions': t('Conditions', 'Tình hình thời tiết', 'สภาพอากาศ', '天气状况', '天氣狀況'),
  'map.layerGroup.alerts': t('Severe', 'Nguy hiểm', 'รุนแรง', '灾害天气', '災害天氣'),
  'map.layerGroup.fires': t('Other', 'Khác', 'อื่น ๆ', '其他', '其他'),
  'map.layerGroup.mapOther': t('Map & other', 'Bản đồ và khác', 'แผนที่และอื่น ๆ', '地图及其他', '地圖及其他'),
  settings: t('Layer settings', 'Cài đặt lớp', 'ตั้งค่าชั้นข้อมูล', '图层设置', '圖層設定'),
  range: t('Range', 'Khoảng giá trị', 'ช่วงค่า', '数值范围', '數值範圍'),
  from: t('From', 'Từ', 'จาก', '从', '從'),
  to: t('To', 'Đến', 'ถึง', '到', '到'),
  interval: t('Colour step', 'Bước màu', 'ช่วงสี', '色阶间隔', '色階間隔'),
  smooth: t('Smooth', 'Liền mạch', 'ต่อเนื่อง', '连续', '連續'),
  colorScale: t('Colour scale', 'Thang màu', 'สเกลสี', '色标', '色標'),
  scaleDefault: t('Default', 'Mặc định', 'ค่าเริ่มต้น', '默认', '預設'),
  scaleWhite: t('White', 'Trắng', 'ขาว', '白色', '白色'),
  showText: t('Show Text', 'Hiện số liệu', 'แสดงตัวเลข', '显示数值', '顯示數值'),
} satisfies Record<string, Texts>;

export type WeatherTreeTextKey = keyof typeof WEATHER_TREE_TEXTS;

export const weatherTreeText = (key: WeatherTreeTextKey, language: Language): string =>
  pickText(WEATHER_TREE_TEXTS[key], language);

export function useWeatherTreeText(): (key: WeatherTreeTextKey) => string {
  const language = useLanguage();
  return (key) => weatherTreeText(key, language);
}
