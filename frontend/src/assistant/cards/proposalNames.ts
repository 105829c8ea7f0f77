// The names of the weather and Ocean layers the assistant may propose or be told about.
import { pickText, type Language, type Texts } from '../../i18n/locale';
import { oceanCatalogState } from '../../map/ocean/catalogStore';
import { catalogText } from '../../map/ocean/format/layerNames';

const WEATHER: Record<string, Texts> = {
  'wave-heights': { vi: 'Độ cao sóng', en: 'Wave height', th: 'ความสูงคลื่น', 'zh-CN': '浪高', 'zh-TW': '浪高' },
  'swell-heights': {
    vi: 'Độ cao sóng lừng',
    en: 'Swell height',
    th: 'ความสูงคลื่นลูกยาว',
    'zh-CN': '涌浪高度',
    'zh-TW': '湧浪高度',
  },
  'wind-speeds': { vi: 'Tốc độ gió', en: 'Wind speed', th: 'ความเร็วลม', 'zh-CN': '风速', 'zh-TW': '風速' },
  'wind-gusts': { vi: 'Gió giật', en: 'Wind gusts', th: 'ลมกระโชก', 'zh-CN': '阵风', 'zh-TW': '陣風' },
  radar: {
    vi: 'Radar thời tiết',
    en: 'Radar',
    th: 'เรดาร์ตรวจอากาศ',
    'zh-CN': '天气雷达',
    'zh-TW': '天氣雷達',
  },
  precip: { vi: 'Mưa', en: 'Precipitation', th: 'ปริมาณฝน', 'zh-CN': '降水', 'zh-TW': '降水' },
  'satellite-geocolor': {
    vi: 'Vệ tinh',
    en: 'Satellite',
    th: 'ภาพดาวเทียม',
    'zh-CN': '卫星云图',
    'zh-TW': '衛星雲圖',
  },
  'tropical-cyclones': {
    vi: 'Bão nhiệt đới',
    en: 'Tropical cyclones',
    th: 'พายุหมุนเขตร้อน',
    'zh-CN': '热带气旋',
    'zh-TW': '熱帶氣旋',
  },
  'lightning-strikes': { vi: 'Sét', en: 'Lightning', th: 'ฟ้าผ่า', 'zh-CN': '闪电', 'zh-TW': '閃電' },
  'pressure-msl': { vi: 'Khí áp', en: 'Pressure', th: 'ความกดอากาศ', 'zh-CN': '气压', 'zh-TW': '氣壓' },
};

// A weather layer shown on the page but outside the table has no name of its own here.
export const weatherName = (id: string, language: Language): string | null =>
  WEATHER[id] ? pickText(WEATHER[id], language) : null;

// An Ocean layer's name from the catalogue, when it has been loaded; else its id.
export function oceanLayerName(id: string, language: Language): string {
  const label = oceanCatalogState().specs[id]?.label;
  return (label && catalogText(label, language)) || id;
}
