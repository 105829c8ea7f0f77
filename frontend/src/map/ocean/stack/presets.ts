// The nine built-in ocean presets, the user's own, and how a preset becomes a stack.
import type { Language } from '../../../i18n/locale';
import type { OceanCatalog } from '../types';
import {
  isMultiDepth,
  type LayerInstance,
  newInstance,
  newUid,
  type Presentation,
  supportsPresentation,
} from './instances';
import { useOceanRuntimeStore } from './runtimeStore';
import type { OceanPreset } from './stackStorage';
import { useOceanStackStore, withoutUid } from './stackStore';

export type { OceanPreset };

type PresetLayer = Omit<LayerInstance, 'uid'>;

const ON = { visible: true, opacity: 1 } as const;
const colour = (layerId: string, extra: Partial<PresetLayer> = {}): PresetLayer => ({
  layerId,
  presentation: 'color',
  ...ON,
  rangeMode: 'auto',
  ...extra,
});
const isoline = (
  layerId: string,
  isolineColor: string,
  isolineDensity: number,
  extra: Partial<PresetLayer> = {},
): PresetLayer => ({
  layerId,
  presentation: 'isoline',
  ...ON,
  isolineColor,
  isolineDensity,
  isolineLabels: true,
  ...extra,
});
const front = (layerId: string): PresetLayer => ({
  layerId,
  presentation: 'front',
  ...ON,
  frontThreshold: 0.6,
  frontColor: '#ff2bd6',
});
const flow = (presentation: Presentation, arrowColor: string, density: number): PresetLayer => ({
  layerId: 'ocean-currents',
  presentation,
  ...ON,
  arrowColor,
  density,
});
const footprint = (layerId: string, range: [number, number]): PresetLayer => ({
  layerId,
  presentation: 'footprint',
  ...ON,
  footprintColor: '#ffd21f',
  rangeMode: 'manual',
  range,
});

const builtIn = (id: string, name: string, layers: PresetLayer[]): OceanPreset => ({
  id,
  name,
  builtIn: true,
  layers,
});

export const BUILT_IN_PRESETS: readonly OceanPreset[] = [
  builtIn('tz-default', 'Mặc định', [
    colour('ocean-temp-depth'),
    isoline('ocean-sla', 'auto', 3),
    flow('particles', '#ffffff', 3),
  ]),
  builtIn('tz-sst-front', 'Front nhiệt', [colour('ocean-temp-depth'), front('ocean-temp-depth')]),
  builtIn('tz-sst-contrast', 'Front nhiệt mùa hè (tăng tương phản)', [
    colour('ocean-temp-depth', { contrast: 'equalize' }),
    isoline('ocean-temp-depth', 'auto', 4),
  ]),
  builtIn('tz-sst-relative', 'Nóng/lạnh so với xung quanh', [
    colour('ocean-temp-depth', { paletteId: 'tz-diverging', centerOn: 'median', contrast: 'equalize' }),
    isoline('ocean-sla', 'auto', 3),
    flow('arrow', 'auto', 2),
  ]),
  builtIn('tz-swt-60', 'Tầng giữa 60 m (SWT)', [
    colour('ocean-temp-depth', { depth: 60 }),
    isoline('ocean-temp-depth', 'auto', 3, { depth: 60 }),
    flow('particles', '#ffffff', 3),
  ]),
  builtIn('tz-bio', 'Sinh học (Diệp lục + Phyto.)', [
    colour('ocean-chlorophyll'),
    isoline('daily-pft', 'auto', 3),
  ]),
  builtIn('tz-chl-edge', 'Mép diệp lục', [
    colour('ocean-chlorophyll'),
    front('ocean-chlorophyll'),
    isoline('ocean-sla', 'auto', 3),
  ]),
  builtIn('tz-tuna', 'Ngư trường cá ngừ (đa tiêu chí)', [
    footprint('ocean-temp-depth', [28.5, 30.5]),
    footprint('ocean-chlorophyll', [0.08, 0.3]),
    footprint('ocean-currents', [0.2, 0.8]),
    isoline('ocean-sla', '#7dd3fc', 3),
  ]),
  builtIn('tz-bathy', 'Địa hình đáy', [
    colour('ocean-depth', { terrainShading: 0.5 }),
    isoline('ocean-depth', '#ffffff', 3),
  ]),
];

type OtherLanguage = Exclude<Language, 'vi'>;

const PRESET_NAMES: Record<string, Record<OtherLanguage, string>> = {
  'tz-default': { en: 'Default', th: 'ค่าเริ่มต้น', 'zh-CN': '默认', 'zh-TW': '預設' },
  'tz-sst-front': { en: 'Thermal front', th: 'แนวรอยต่ออุณหภูมิ', 'zh-CN': '温度锋', 'zh-TW': '溫度鋒' },
  'tz-sst-contrast': {
    en: 'Summer thermal front (contrast boost)',
    th: 'แนวรอยต่ออุณหภูมิฤดูร้อน (เพิ่มความต่าง)',
    'zh-CN': '夏季温度锋（增强对比）',
    'zh-TW': '夏季溫度鋒（增強對比）',
  },
  'tz-sst-relative': {
    en: 'Warmer/colder than around',
    th: 'อุ่น/เย็นกว่ารอบข้าง',
    'zh-CN': '比周围暖/冷',
    'zh-TW': '比周圍暖/冷',
  },
  'tz-swt-60': {
    en: 'Mid-water 60 m (SWT)',
    th: 'น้ำชั้นกลาง 60 ม. (SWT)',
    'zh-CN': '中层 60 米（SWT）',
    'zh-TW': '中層 60 公尺（SWT）',
  },
  'tz-bio': {
    en: 'Biology (Chlorophyll + Phyto.)',
    th: 'ชีวภาพ (คลอโรฟิลล์ + Phyto.)',
    'zh-CN': '生物（叶绿素 + 浮游植物）',
    'zh-TW': '生物（葉綠素 + 浮游植物）',
  },
  'tz-chl-edge': { en: 'Chlorophyll edge', th: 'ขอบคลอโรฟิลล์', 'zh-CN': '叶绿素边缘', 'zh-TW': '葉綠素邊緣' },
  'tz-tuna': {
    en: 'Tuna grounds (multi-criteria)',
    th: 'แหล่งทูน่า (หลายเงื่อนไข)',
    'zh-CN': '金枪鱼渔场（多条件）',
    'zh-TW': '鮪魚漁場（多條件）',
  },
  'tz-bathy': { en: 'Seabed terrain', th: 'ภูมิประเทศพื้นทะเล', 'zh-CN': '海底地形', 'zh-TW': '海底地形' },
};

export function presetName(preset: OceanPreset, lang: Language): string {
  if (lang === 'vi' || !preset.builtIn) return preset.name;
  return PRESET_NAMES[preset.id]?.[lang] ?? preset.name;
}

export function findOceanPreset(id: string | undefined): OceanPreset | undefined {
  if (id === undefined) return undefined;
  return (
    BUILT_IN_PRESETS.find((p) => p.id === id) ??
    useOceanStackStore.getState().userPresets.find((p) => p.id === id)
  );
}

function usable(layer: PresetLayer, catalog: OceanCatalog): boolean {
  const spec = catalog.layers.find((l) => l.id === layer.layerId);
  if (!spec || !supportsPresentation(spec, layer.presentation)) return false;
  return layer.depth === undefined || isMultiDepth(spec);
}

export function presetInstances(preset: OceanPreset, catalog: OceanCatalog): LayerInstance[] {
  const made: LayerInstance[] = [];
  for (const layer of preset.layers) {
    if (!usable(layer, catalog)) continue;
    const spec = catalog.layers.find((l) => l.id === layer.layerId)!;
    const defined = Object.fromEntries(Object.entries(layer).filter(([, v]) => v !== undefined));
    made.push({ ...newInstance(spec, layer.presentation as Presentation, made), ...defined, uid: newUid() });
  }
  return made;
}

export function missingLayerCount(preset: OceanPreset, catalog: OceanCatalog): number {
  return preset.layers.filter((layer) => !usable(layer, catalog)).length;
}

// Returns the number of preset layers the catalog cannot show.
export function applyOceanPreset(preset: OceanPreset, catalog: OceanCatalog): number {
  useOceanStackStore.getState().setStack(presetInstances(preset, catalog), preset.id, preset.depth);
  useOceanRuntimeStore.getState().setReference(null);
  return missingLayerCount(preset, catalog);
}

function canonical(layers: readonly LayerInstance[]): string {
  return JSON.stringify(
    layers.map((instance) => {
      const layer = withoutUid(instance) as Record<string, unknown>;
      return Object.fromEntries(
        Object.keys(layer)
          .filter((key) => layer[key] !== undefined)
          .sort()
          .map((key) => [key, layer[key]]),
      );
    }),
  );
}

export function isPresetModified(
  preset: OceanPreset,
  catalog: OceanCatalog,
  stack: readonly LayerInstance[],
  depth: number | undefined,
): boolean {
  // A preset without a depth keeps the shared one when applied, so only a preset that
  // sets a depth can differ from it.
  if (preset.depth !== undefined && preset.depth !== depth) return true;
  return canonical(presetInstances(preset, catalog)) !== canonical(stack);
}

// The first run of the Ocean panel starts from the default preset.
export function seedOceanStack(catalog: OceanCatalog): void {
  const { seeded, markSeeded } = useOceanStackStore.getState();
  if (seeded) return;
  const preset = BUILT_IN_PRESETS.find((p) => p.id === 'tz-default') ?? BUILT_IN_PRESETS[0];
  applyOceanPreset(preset, catalog);
  markSeeded();
}
