// The fish-species models the guide describes: where each species is scored, what
// water it prefers and in which months a region adds points. The habitat layers score
// with the same rows, so the guide explains the map and never contradicts it.
import type { FactorId, RegionId } from './types';

export type Range = [number | null, number | null];

export interface FactorRow {
  f: FactorId;
  w: number; // weight in percent
  limit?: Range;
  good?: Range;
  peak?: number;
  cyc?: number;
  anti?: number;
}

export interface SeasonBox {
  months: number[];
  lat: [number, number];
  lon: [number, number];
  add: number;
}

export interface SpeciesModel {
  id: string;
  slug: string;
  name: { vi: string; en: string; th: string };
  regions: RegionId[];
  gate: { sst: Range; depth: Range };
  priors: SeasonBox[];
  rows: FactorRow[];
}

export const SPECIES_CHINESE: Record<string, { 'zh-CN': string; 'zh-TW': string }> = {
  ca_ngu_vay_vang: { 'zh-CN': '黄鳍金枪鱼', 'zh-TW': '黃鰭鮪' },
  ca_ngu_dai_duong: { 'zh-CN': '大眼金枪鱼', 'zh-TW': '大目鮪' },
  ca_thu: { 'zh-CN': '康氏马鲛', 'zh-TW': '康氏馬加鰆' },
  ca_noi_nho: { 'zh-CN': '小型中上层鱼类', 'zh-TW': '小型表層魚類' },
  ca_nuc_suong: { 'zh-CN': '蓝圆鲹', 'zh-TW': '藍圓鰺' },
  ca_chich: { 'zh-CN': '近岸中上层鱼类', 'zh-TW': '近岸表層魚類' },
  muc_noi: { 'zh-CN': '大洋性鱿鱼', 'zh-TW': '大洋性魷魚' },
  ca_bac_ma: { 'zh-CN': '羽鳃鲐', 'zh-TW': '羽鰓鯖' },
};

export const SPECIES_MODELS: SpeciesModel[] = [
  {
    id: 'ca_ngu_vay_vang',
    slug: 'yellowfin',
    name: { vi: 'Cá ngừ vây vàng', en: 'Yellowfin tuna', th: 'ปลาทูน่าครีบเหลือง' },
    regions: ['vn_scs', 'andaman'],
    gate: { sst: [24, 31], depth: [200, null] },
    priors: [
      { months: [3, 4, 5, 6], lat: [10, 16], lon: [110, 117], add: 10 },
      { months: [11, 12, 1, 2], lat: [6, 12], lon: [92, 98], add: 8 },
    ],
    rows: [
      { f: 'sst', w: 30, limit: [22, 32], good: [26, 29.5], peak: 28 },
      { f: 'sshg', w: 20, good: [0.04, null] },
      { f: 'eddy', w: 15, cyc: 0.4, anti: 0.8 },
      { f: 'chl', w: 15, limit: [0.03, 1.5], good: [0.08, 0.3], peak: 0.15 },
      { f: 'depth', w: 10, limit: [150, null], good: [1000, null] },
      { f: 'cur', w: 10, good: [0.2, 1.2], peak: 0.6 },
    ],
  },
  {
    id: 'ca_ngu_dai_duong',
    slug: 'bigeye',
    name: { vi: 'Cá ngừ mắt to', en: 'Bigeye tuna', th: 'ปลาทูน่าตาโต' },
    regions: ['vn_scs', 'andaman'],
    gate: { sst: [22, 31], depth: [500, null] },
    priors: [{ months: [4, 5, 6, 7, 8], lat: [11, 17], lon: [111, 118], add: 8 }],
    rows: [
      { f: 'sst', w: 25, limit: [20, 31], good: [24, 28], peak: 26.5 },
      { f: 'depth', w: 25, limit: [400, null], good: [2000, null] },
      { f: 'sshg', w: 20, good: [0.05, null] },
      { f: 'eddy', w: 15, cyc: 0.5, anti: 0.9 },
      { f: 'chl', w: 15, limit: [0.02, 1], good: [0.05, 0.2], peak: 0.1 },
    ],
  },
  {
    id: 'ca_thu',
    slug: 'mackerel',
    name: { vi: 'Cá thu', en: 'Narrow-barred Spanish mackerel', th: 'ปลาอินทรีบั้ง' },
    regions: ['vn_scs', 'gulf_of_thailand', 'andaman'],
    gate: { sst: [22, 32], depth: [10, 200] },
    priors: [
      { months: [12, 1, 2, 3], lat: [15, 21], lon: [105.5, 110], add: 10 },
      { months: [5, 6, 7, 8], lat: [8, 12], lon: [102, 107], add: 8 },
    ],
    rows: [
      { f: 'sst', w: 25, limit: [21, 32], good: [25, 29], peak: 27 },
      { f: 'depth', w: 20, limit: [10, 200], good: [20, 80], peak: 40 },
      { f: 'chl', w: 20, limit: [0.1, 8], good: [0.3, 2], peak: 0.8 },
      { f: 'chlg', w: 15, good: [0.02, null] },
      { f: 'cur', w: 10, good: [0.1, 0.8], peak: 0.4 },
      { f: 'sal', w: 10, limit: [28, 35], good: [31, 34] },
    ],
  },
  {
    id: 'ca_noi_nho',
    slug: 'small-pelagic',
    name: { vi: 'Cá nổi nhỏ', en: 'Small pelagic fish', th: 'ปลาผิวน้ำขนาดเล็ก' },
    regions: ['vn_scs', 'gulf_of_thailand', 'andaman'],
    gate: { sst: [22, 32], depth: [5, 150] },
    priors: [],
    rows: [
      { f: 'chl', w: 35, limit: [0.2, 15], good: [0.5, 5], peak: 1.5 },
      { f: 'sst', w: 20, limit: [22, 32], good: [25, 30], peak: 27.5 },
      { f: 'chlg', w: 20, good: [0.03, null] },
      { f: 'depth', w: 15, limit: [5, 150], good: [15, 80] },
      { f: 'sal', w: 10, limit: [25, 35], good: [30, 34] },
    ],
  },
  {
    id: 'ca_nuc_suong',
    slug: 'round-scad',
    name: { vi: 'Cá nục sò', en: 'Round scad', th: 'ปลาทูแขก' },
    regions: ['vn_scs', 'gulf_of_thailand'],
    gate: { sst: [22, 31], depth: [20, 250] },
    priors: [{ months: [6, 7, 8, 9], lat: [10, 14], lon: [108.5, 111], add: 10 }],
    rows: [
      { f: 'sst', w: 25, limit: [22, 31], good: [25, 28.5], peak: 27 },
      { f: 'chl', w: 25, limit: [0.1, 5], good: [0.3, 1.5], peak: 0.7 },
      { f: 'depth', w: 20, limit: [20, 250], good: [40, 150] },
      { f: 'eddy', w: 15, cyc: 0.9, anti: 0.5 },
      { f: 'slope', w: 15, good: [0.5, null] },
    ],
  },
  {
    id: 'ca_chich',
    slug: 'coastal-pelagic',
    name: { vi: 'Cá nổi ven bờ', en: 'Coastal pelagic fish', th: 'ปลาผิวน้ำชายฝั่ง' },
    regions: ['vn_scs', 'gulf_of_thailand', 'andaman'],
    gate: { sst: [23, 33], depth: [null, 60] },
    priors: [],
    rows: [
      { f: 'chl', w: 30, limit: [0.3, 20], good: [1, 8], peak: 3 },
      { f: 'sst', w: 25, limit: [23, 33], good: [26, 31], peak: 29 },
      { f: 'sal', w: 20, limit: [20, 35], good: [27, 33] },
      { f: 'depth', w: 15, limit: [null, 60], good: [5, 30] },
      { f: 'cur', w: 10, good: [0, 0.5] },
    ],
  },
  {
    id: 'muc_noi',
    slug: 'pelagic-squid',
    name: { vi: 'Mực đại dương', en: 'Oceanic squid', th: 'หมึกมหาสมุทร' },
    regions: ['vn_scs', 'andaman'],
    gate: { sst: [23, 31], depth: [200, null] },
    priors: [{ months: [3, 4, 5, 6, 7], lat: [9, 16], lon: [110, 116], add: 10 }],
    rows: [
      { f: 'sst', w: 25, limit: [22, 31], good: [25.5, 29], peak: 27.5 },
      { f: 'eddy', w: 25, cyc: 0.9, anti: 0.6 },
      { f: 'chl', w: 20, limit: [0.03, 2], good: [0.1, 0.5], peak: 0.2 },
      { f: 'sshg', w: 15, good: [0.03, null] },
      { f: 'depth', w: 15, limit: [200, null], good: [500, 3000] },
    ],
  },
  {
    id: 'ca_bac_ma',
    slug: 'indian-mackerel',
    name: { vi: 'Cá bạc má', en: 'Indian mackerel', th: 'ปลาทู' },
    regions: ['vn_scs', 'gulf_of_thailand', 'andaman'],
    gate: { sst: [24, 32], depth: [10, 80] },
    priors: [
      { months: [11, 12, 1, 2, 3], lat: [8, 13], lon: [99.5, 104], add: 10 },
      { months: [6, 7, 8], lat: [9, 14], lon: [96, 98.5], add: 6 },
    ],
    rows: [
      { f: 'chl', w: 30, limit: [0.2, 10], good: [0.5, 3], peak: 1.2 },
      { f: 'sst', w: 25, limit: [24, 32], good: [26.5, 30], peak: 28.5 },
      { f: 'depth', w: 20, limit: [10, 80], good: [15, 50] },
      { f: 'sal', w: 15, limit: [28, 35], good: [31, 34] },
      { f: 'chlg', w: 10, good: [0.02, null] },
    ],
  },
];
