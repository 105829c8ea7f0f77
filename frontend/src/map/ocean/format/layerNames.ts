// Layer names on the page: short names for rows, legends and the readout, the catalog's
// own labels in the user's language, and the title of a layer at its level.
import type { Language } from '../../../i18n/locale';
import { nearestDepth, isMultiDepth } from '../layerDepth';
import type { LabelTexts, OceanLayerSpec } from '../types';
import { HABITAT_PREFIX, HABITAT_PREFIXES, LAYER_NAMES, SPECIES_NAMES, HINTS } from './catalogTranslations';
import { depthLevelText } from './numbers';
import { displayUnit, frontUnit, isUnitless } from './units';

type Names = Record<Language, string>;

const same = (text: string): Names => ({ vi: text, en: text, th: text, 'zh-CN': text, 'zh-TW': text });

const SHORT_NAMES: Record<string, Names> = {
  'ocean-salinity': { vi: 'Độ mặn', en: 'Salinity', th: 'ความเค็ม', 'zh-CN': '盐度', 'zh-TW': '鹽度' },
  'ocean-currents': { vi: 'Dòng chảy', en: 'Current', th: 'กระแสน้ำ', 'zh-CN': '海流', 'zh-TW': '海流' },
  'ocean-wave': same('SSH'),
  'ocean-wave-height': { vi: 'Sóng', en: 'Waves', th: 'คลื่น', 'zh-CN': '海浪', 'zh-TW': '海浪' },
  'ocean-sla': same('SLA'),
  'ocean-fsle-backward': same('FSLE'),
  'ocean-chlorophyll': {
    vi: 'Diệp lục',
    en: 'Chlorophyll',
    th: 'คลอโรฟิลล์',
    'zh-CN': '叶绿素',
    'zh-TW': '葉綠素',
  },
  'daily-pft': { vi: 'Phyto.', en: 'Phyto.', th: 'Phyto.', 'zh-CN': '浮游植物', 'zh-TW': '浮游植物' },
  'daily-zooplankton': { vi: 'Zoo.', en: 'Zoo.', th: 'Zoo.', 'zh-CN': '浮游动物', 'zh-TW': '浮游動物' },
  'daily-bio': same('NPP'),
  'daily-co2': same('CO₂'),
  'daily-ph': same('pH'),
  'daily-carbon': same('DIC'),
  'daily-nutrients': same('Fe'),
  'daily-optics': same('Kd'),
  'ocean-depth': { vi: 'Độ sâu', en: 'Depth', th: 'ความลึก', 'zh-CN': '水深', 'zh-TW': '水深' },
};

// The surface reading of temperature (SST) down to 1.5 m; deeper water is SWT.
const SURFACE_LIMIT_M = 1.5;

function translated(english: string, lang: 'th' | 'zh-CN' | 'zh-TW'): string | undefined {
  const pick = (t: { th: string; zhCN: string; zhTW: string } | undefined) =>
    t && (lang === 'th' ? t.th : lang === 'zh-CN' ? t.zhCN : t.zhTW || t.zhCN);
  const direct = pick(LAYER_NAMES[english]);
  if (direct) return direct;
  if (english.startsWith(HABITAT_PREFIX)) {
    const species = pick(SPECIES_NAMES[english.slice(HABITAT_PREFIX.length)]);
    if (species) return pick(HABITAT_PREFIXES) + species;
  }
  return pick(HINTS[english]);
}

// A catalog label or hint in a language, falling back through the languages it has.
export function catalogText(label: LabelTexts | null | undefined, lang: Language): string {
  const vi = label?.vi ?? '';
  const en = label?.en ?? '';
  switch (lang) {
    case 'vi':
      return vi || en;
    case 'en':
      return en || vi;
    case 'th':
      return label?.th || (en && translated(en, 'th')) || en || vi;
    default:
      return (en && translated(en, lang)) || en || vi;
  }
}

export function shortName(
  spec: Pick<OceanLayerSpec, 'id' | 'label'>,
  lang: Language,
  level?: number,
): string {
  if (spec.id === 'ocean-temp-depth') return level !== undefined && level > SURFACE_LIMIT_M ? 'SWT' : 'SST';
  return SHORT_NAMES[spec.id]?.[lang] ?? catalogText(spec.label, lang);
}

export interface LayerTitle {
  name: string;
  unit: string;
  depth?: string;
  full: string;
}

export function layerTitle(
  spec: OceanLayerSpec,
  lang: Language,
  instance?: { presentation?: string; depth?: number | null },
  sharedDepth?: number | null,
): LayerTitle {
  const own = instance?.depth;
  const level = isMultiDepth(spec)
    ? nearestDepth(spec, typeof own === 'number' && Number.isFinite(own) ? own : sharedDepth)
    : undefined;
  const front = instance?.presentation === 'front';
  const unit = front ? frontUnit(spec).unit : isUnitless(spec) ? '' : displayUnit(spec).unit;
  return {
    name: shortName(spec, lang, level),
    unit,
    depth: level !== undefined && level > SURFACE_LIMIT_M ? depthLevelText(level, lang) : undefined,
    full: catalogText(spec.label, lang),
  };
}

// "SWT (°C) · 60.0 m".
export function layerTitleText(title: LayerTitle): string {
  let text = title.name;
  if (title.unit) text += ` (${title.unit})`;
  if (title.depth) text += ` · ${title.depth}`;
  return text;
}
