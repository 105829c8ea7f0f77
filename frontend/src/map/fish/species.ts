// The species the fish group of the layer rail offers, and the wider species table the
// habitat names and sea regions come from.
import { type Language, pickText, type Texts } from '../../i18n/locale';

export interface RailSpecies {
  id: string;
  english: string;
  picture: string;
  colour: string;
}

// In rail order.
export const RAIL_SPECIES: readonly RailSpecies[] = [
  {
    id: 'ca_noi_nho',
    english: 'Pelagic mix',
    picture: '/images/fish-species/anchovy.webp',
    colour: '#F97316',
  },
  {
    id: 'ca_ngu_dai_duong',
    english: 'Bigeye tuna',
    picture: '/images/fish-species/bigeye-tuna.webp',
    colour: '#06B6D4',
  },
  {
    id: 'ca_ngu_vay_vang',
    english: 'Yellowfin tuna',
    picture: '/images/fish-species/yellowfin-tuna.webp',
    colour: '#EC4899',
  },
  {
    id: 'ca_thu',
    english: 'Spanish mackerel',
    picture: '/images/fish-species/spanish-mackerel.webp',
    colour: '#3B82F6',
  },
  {
    id: 'ca_chich',
    english: 'Coastal small pelagic',
    picture: '/images/fish-species/goldstripe-sardinella.webp',
    colour: '#10B981',
  },
  { id: 'muc', english: 'Squid', picture: '/images/fish-species/squid.webp', colour: '#8B5CF6' },
  {
    id: 'ca_bac_ma',
    english: 'Indo-Pacific mackerel',
    picture: '/images/fish-species/indian-mackerel.webp',
    colour: '#EAB308',
  },
];

export const OTHER_SPECIES_COLOUR = '#0EA5E9';

const RAIL_IDS = new Set(RAIL_SPECIES.map((s) => s.id));

export function isRailSpecies(id: unknown): id is string {
  return typeof id === 'string' && RAIL_IDS.has(id);
}

export function railSpecies(id: string): RailSpecies | undefined {
  return RAIL_SPECIES.find((s) => s.id === id);
}

export function speciesColour(id: string): string {
  return railSpecies(id)?.colour ?? OTHER_SPECIES_COLOUR;
}

export type SeaRegion = 'vn_scs' | 'gulf_of_thailand' | 'andaman';
const ALL_REGIONS: readonly SeaRegion[] = ['vn_scs', 'gulf_of_thailand', 'andaman'];
const OCEANIC: readonly SeaRegion[] = ['vn_scs', 'andaman'];

interface SpeciesRow {
  names: Texts;
  regions: readonly SeaRegion[];
}

const SPECIES_TABLE: Record<string, SpeciesRow> = {
  muc: { names: { vi: 'Mực', en: 'Squid', th: 'หมึกบิน', 'zh-CN': '鱿鱼', 'zh-TW': '魷魚' }, regions: OCEANIC },
  ca_ngu_vay_vang: {
    names: {
      vi: 'Cá ngừ vây vàng',
      en: 'Yellowfin tuna',
      th: 'ปลาทูน่าครีบเหลือง',
      'zh-CN': '黄鳍金枪鱼',
      'zh-TW': '黃鰭鮪',
    },
    regions: OCEANIC,
  },
  ca_ngu_dai_duong: {
    names: {
      vi: 'Cá ngừ mắt to',
      en: 'Bigeye tuna',
      th: 'ปลาทูน่าตาโต',
      'zh-CN': '大眼金枪鱼',
      'zh-TW': '大目鮪',
    },
    regions: OCEANIC,
  },
  muc_noi: {
    names: {
      vi: 'Mực đại dương',
      en: 'Oceanic squid',
      th: 'หมึกมหาสมุทร',
      'zh-CN': '大洋性鱿鱼',
      'zh-TW': '大洋性魷魚',
    },
    regions: OCEANIC,
  },
  ca_noi_nho: {
    names: {
      vi: 'Cá nổi nhỏ',
      en: 'Small pelagic fish',
      th: 'ปลาผิวน้ำขนาดเล็ก',
      'zh-CN': '小型中上层鱼类',
      'zh-TW': '小型表層魚類',
    },
    regions: ALL_REGIONS,
  },
  ca_nuc_suong: {
    names: { vi: 'Cá nục suông', en: 'Round scad', th: 'ปลาทูแขก', 'zh-CN': '蓝圆鲹', 'zh-TW': '藍圓鰺' },
    regions: ALL_REGIONS,
  },
  ca_chich: {
    names: {
      vi: 'Cá nổi nhỏ ven bờ',
      en: 'Coastal small pelagic',
      th: 'ปลาผิวน้ำขนาดเล็กชายฝั่ง',
      'zh-CN': '近岸小型中上层鱼类',
      'zh-TW': '近岸小型表層魚類',
    },
    regions: ALL_REGIONS,
  },
  ca_thu: {
    names: {
      vi: 'Cá thu',
      en: 'Spanish mackerel',
      th: 'ปลาอินทรีบั้ง',
      'zh-CN': '康氏马鲛',
      'zh-TW': '土魠魚',
    },
    regions: ALL_REGIONS,
  },
  ca_bac_ma: {
    names: { vi: 'Cá bạc má', en: 'Indian mackerel', th: 'ปลาทู', 'zh-CN': '羽鳃鲐', 'zh-TW': '羽鰓鯖' },
    regions: ALL_REGIONS,
  },
};

// The table's name for `language` with its fallbacks (Thai → English, Chinese → the
// other Chinese → English, then Vietnamese), else null.
export function tableSpeciesName(id: string, language: Language): string | null {
  const row = SPECIES_TABLE[id];
  return row ? pickText(row.names, language) || null : null;
}

// The name shown: the locale message "map.<id>", else the table, else the rail's
// English name.
export function speciesName(
  id: string,
  language: Language,
  message?: (key: string) => string | null,
): string {
  return message?.(`map.${id}`) ?? tableSpeciesName(id, language) ?? railSpecies(id)?.english ?? id;
}

export function speciesAvailableAt(id: string, region: SeaRegion): boolean {
  const row = SPECIES_TABLE[id];
  return !row || row.regions.includes(region);
}

// The Andaman line's longitude at each latitude, south to north.
const ANDAMAN_LINE: ReadonlyArray<[number, number]> = [
  [5.5, 101.4],
  [6, 101.2],
  [6.5, 100.55],
  [7, 100.2],
  [8, 99.45],
  [9, 98.9],
  [10.5, 98.9],
  [12, 99.3],
  [14, 99.2],
];

function andamanLongitude(lat: number): number {
  if (lat <= ANDAMAN_LINE[0][0]) return ANDAMAN_LINE[0][1];
  for (let i = 1; i < ANDAMAN_LINE.length; i++) {
    const [lat1, lon1] = ANDAMAN_LINE[i - 1];
    const [lat2, lon2] = ANDAMAN_LINE[i];
    if (lat <= lat2) return lon1 + ((lat - lat1) / (lat2 - lat1)) * (lon2 - lon1);
  }
  return ANDAMAN_LINE[ANDAMAN_LINE.length - 1][1];
}

// The gulf's mouth, from the Ca Mau side to the Malay side.
const GULF_MOUTH = { lon1: 104.72, lat1: 8.6, lon2: 102.24, lat2: 6.1 };

export function regionOf(lat: number, lon: number): SeaRegion {
  if (lon < 95 || lon > 105 || lat < 5.5 || lat > 14) return 'vn_scs';
  if (lon < andamanLongitude(lat)) return 'andaman';
  const { lon1, lat1, lon2, lat2 } = GULF_MOUTH;
  const side = (lon2 - lon1) * (lat - lat1) - (lat2 - lat1) * (lon - lon1);
  return side < 0 ? 'gulf_of_thailand' : 'vn_scs';
}
