// The words under each end of a legend, so a fisher reads "cold … warm" rather than
// two numbers.
import type { Language } from '../../../i18n/locale';

type Pair = Record<Language, [string, string]>;

const pair = (
  vi: [string, string],
  en: [string, string],
  th: [string, string],
  cn: [string, string],
  tw: [string, string],
): Pair => ({
  vi,
  en,
  th,
  'zh-CN': cn,
  'zh-TW': tw,
});

const TEMPERATURE = pair(['Lạnh', 'Nóng'], ['Cold', 'Warm'], ['เย็น', 'อุ่น'], ['冷', '暖'], ['冷', '暖']);
const PLANKTON = pair(['Ít', 'Nhiều'], ['Low', 'High'], ['น้อย', 'มาก'], ['少', '多'], ['少', '多']);
const CHLOROPHYLL = pair(
  ['Trong · nghèo', 'Giàu'],
  ['Clear · poor', 'Rich'],
  ['ใส · น้อย', 'อุดม'],
  ['清澈 · 贫瘠', '丰富'],
  ['清澈 · 貧瘠', '豐富'],
);

const BY_LAYER: Record<string, Pair> = {
  'ocean-temp-depth': TEMPERATURE,
  'ocean-salinity': pair(
    ['Nhạt hơn', 'Mặn hơn'],
    ['Fresher', 'Saltier'],
    ['จืดกว่า', 'เค็มกว่า'],
    ['较淡', '较咸'],
    ['較淡', '較鹹'],
  ),
  'ocean-currents': pair(['Chậm', 'Nhanh'], ['Slow', 'Fast'], ['ช้า', 'เร็ว'], ['慢', '快'], ['慢', '快']),
  'ocean-wave': pair(
    ['Mặt biển thấp', 'Mặt biển cao'],
    ['Low sea surface', 'High sea surface'],
    ['ผิวน้ำต่ำ', 'ผิวน้ำสูง'],
    ['海面低', '海面高'],
    ['海面低', '海面高'],
  ),
  'ocean-wave-height': pair(
    ['Biển êm', 'Sóng cao'],
    ['Calm sea', 'High waves'],
    ['ทะเลสงบ', 'คลื่นสูง'],
    ['海面平静', '大浪'],
    ['海面平靜', '大浪'],
  ),
  'ocean-sla': pair(
    ['Dưới trung bình · nước trồi', 'Trên trung bình · ấm'],
    ['Below mean · upwelling', 'Above mean · warm'],
    ['ต่ำกว่าค่าเฉลี่ย · น้ำผุด', 'สูงกว่าค่าเฉลี่ย · อุ่น'],
    ['低于平均 · 上升流', '高于平均 · 偏暖'],
    ['低於平均 · 湧升流', '高於平均 · 偏暖'],
  ),
  'ocean-fsle-backward': pair(
    ['Yếu', 'Ranh giới nước mạnh'],
    ['Weak', 'Strong front'],
    ['อ่อน', 'แนวรอยต่อน้ำแรง'],
    ['弱', '强锋面'],
    ['弱', '強鋒面'],
  ),
  'ocean-depth': pair(['Nông', 'Sâu'], ['Shallow', 'Deep'], ['ตื้น', 'ลึก'], ['浅', '深'], ['淺', '深']),
  'ocean-chlorophyll': CHLOROPHYLL,
  'daily-pft': CHLOROPHYLL,
  'daily-zooplankton': PLANKTON,
  'daily-nutrients': PLANKTON,
  'daily-ph': pair(
    ['Chua hơn', 'Kiềm hơn'],
    ['More acidic', 'More alkaline'],
    ['เป็นกรดมากขึ้น', 'เป็นด่างมากขึ้น'],
    ['偏酸', '偏碱'],
    ['偏酸', '偏鹼'],
  ),
  'daily-optics': pair(['Trong', 'Đục'], ['Clear', 'Turbid'], ['ใส', 'ขุ่น'], ['清', '浊'], ['清', '濁']),
};

const OTHER = pair(['Thấp', 'Cao'], ['Low', 'High'], ['ต่ำ', 'สูง'], ['低', '高'], ['低', '高']);
const HABITAT = pair(
  ['Ít phù hợp', 'Phù hợp nhất'],
  ['Less suitable', 'Most suitable'],
  ['เหมาะน้อย', 'เหมาะที่สุด'],
  ['较不适宜', '最适宜'],
  ['較不適宜', '最適宜'],
);

const CENTRED: Record<string, Pair> = {
  'ocean-temp-depth': pair(
    ['Lạnh hơn xung quanh', 'Nóng hơn xung quanh'],
    ['Colder than around', 'Warmer than around'],
    ['เย็นกว่าโดยรอบ', 'อุ่นกว่าโดยรอบ'],
    ['比周围冷', '比周围暖'],
    ['比周圍冷', '比周圍暖'],
  ),
  'ocean-salinity': pair(
    ['Nhạt hơn xung quanh', 'Mặn hơn xung quanh'],
    ['Fresher than around', 'Saltier than around'],
    ['จืดกว่าโดยรอบ', 'เค็มกว่าโดยรอบ'],
    ['比周围淡', '比周围咸'],
    ['比周圍淡', '比周圍鹹'],
  ),
  'ocean-chlorophyll': pair(
    ['Nghèo hơn xung quanh', 'Giàu hơn xung quanh'],
    ['Poorer than around', 'Richer than around'],
    ['น้อยกว่าโดยรอบ', 'อุดมกว่าโดยรอบ'],
    ['比周围贫瘠', '比周围丰富'],
    ['比周圍貧瘠', '比周圍豐富'],
  ),
};
CENTRED['daily-pft'] = CENTRED['ocean-chlorophyll'];
const CENTRED_OTHER = pair(
  ['Thấp hơn xung quanh', 'Cao hơn xung quanh'],
  ['Lower than around', 'Higher than around'],
  ['ต่ำกว่าโดยรอบ', 'สูงกว่าโดยรอบ'],
  ['比周围低', '比周围高'],
  ['比周圍低', '比周圍高'],
);

// [low, high] for a layer; `centred` when the scale is centred on the on-screen median.
export function endWords(layerId: string, lang: Language, centred = false): [string, string] {
  if (centred) return (CENTRED[layerId] ?? CENTRED_OTHER)[lang];
  if (layerId.startsWith('fish-habitat-')) return HABITAT[lang];
  return (BY_LAYER[layerId] ?? OTHER)[lang];
}
