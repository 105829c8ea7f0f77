// The names a proposal card shows for the ids the assistant may propose: the workspace
// presets, the fish-species map layers and the weather layers.
import { pickText, type Language, type Texts } from '../../i18n/locale';
import { oceanCatalogState } from '../../map/ocean/catalogStore';

const PRESETS: Record<string, Texts> = {
  'ws-tuna': {
    vi: 'Câu cá ngừ',
    en: 'Tuna fishing',
    th: 'ตกปลาทูน่า',
    'zh-CN': '金枪鱼作业',
    'zh-TW': '鮪魚作業',
  },
  'ws-small-pelagic': {
    vi: 'Cá nổi nhỏ',
    en: 'Small pelagics',
    th: 'ปลาผิวน้ำขนาดเล็ก',
    'zh-CN': '小型中上层鱼类',
    'zh-TW': '小型表層魚類',
  },
  'ws-squid': {
    vi: 'Câu mực đêm',
    en: 'Night squid',
    th: 'ตกหมึกกลางคืน',
    'zh-CN': '夜间钓鱿',
    'zh-TW': '夜間釣魷',
  },
  'ws-weather': {
    vi: 'An toàn thời tiết',
    en: 'Weather safety',
    th: 'ความปลอดภัยด้านสภาพอากาศ',
    'zh-CN': '天气安全',
    'zh-TW': '天氣安全',
  },
  'ws-boundaries': {
    vi: 'Ranh giới và vùng cấm',
    en: 'Boundaries and closures',
    th: 'เขตแดนและเขตห้ามทำประมง',
    'zh-CN': '海界与禁渔区',
    'zh-TW': '海界與禁漁區',
  },
};

const SPECIES: Record<string, Texts> = {
  ca_noi_nho: {
    vi: 'Cá nổi nhỏ',
    en: 'Small pelagics',
    th: 'ปลาผิวน้ำขนาดเล็ก',
    'zh-CN': '小型中上层鱼类',
    'zh-TW': '小型表層魚類',
  },
  ca_ngu_dai_duong: {
    vi: 'Cá ngừ mắt to',
    en: 'Bigeye tuna',
    th: 'ปลาทูน่าตาโต',
    'zh-CN': '大眼金枪鱼',
    'zh-TW': '大目鮪',
  },
  ca_ngu_vay_vang: {
    vi: 'Cá ngừ vây vàng',
    en: 'Yellowfin tuna',
    th: 'ปลาทูน่าครีบเหลือง',
    'zh-CN': '黄鳍金枪鱼',
    'zh-TW': '黃鰭鮪',
  },
  ca_thu: { vi: 'Cá thu', en: 'Spanish mackerel', th: 'ปลาอินทรี', 'zh-CN': '康氏马鲛', 'zh-TW': '康氏馬加鰆' },
  ca_chich: {
    vi: 'Cá nổi ven bờ',
    en: 'Coastal small pelagics',
    th: 'ปลาผิวน้ำชายฝั่ง',
    'zh-CN': '近岸中上层鱼类',
    'zh-TW': '近岸表層魚類',
  },
  muc: { vi: 'Mực', en: 'Squid', th: 'หมึก', 'zh-CN': '鱿鱼', 'zh-TW': '魷魚' },
  ca_bac_ma: {
    vi: 'Cá bạc má',
    en: 'Indo-Pacific mackerel',
    th: 'ปลาทู',
    'zh-CN': '羽鳃鲐',
    'zh-TW': '羽鰓鯖',
  },
};

const WEATHER: Record<string, Texts> = {
  'wave-heights': { vi: 'Độ cao sóng', en: 'Wave height', th: 'ความสูงคลื่น', 'zh-CN': '浪高', 'zh-TW': '浪高' },
  'swell-heights': {
    vi: 'Độ cao sóng lừng',
    en: 'Swell height',
    th: 'ความสูงคลื่นลูกใหญ่',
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

const named = (table: Record<string, Texts>, id: string, language: Language) =>
  table[id] ? pickText(table[id], language) : id;

export const presetName = (id: string, language: Language) => named(PRESETS, id, language);
export const speciesName = (id: string, language: Language) => named(SPECIES, id, language);
// A weather layer shown on the page but outside the table has no name of its own here.
export const weatherName = (id: string, language: Language): string | null =>
  WEATHER[id] ? pickText(WEATHER[id], language) : null;

// An Ocean layer's name from the catalogue, when it has been loaded; else its id.
export function oceanLayerName(id: string, language: Language): string {
  const label = oceanCatalogState().specs[id]?.label;
  if (!label) return id;
  const short = language === 'th' || language === 'vi' ? language : 'en';
  return label[short] ?? label.en ?? label.vi ?? id;
}
