// The records of the user guide: what each language module provides, and the merged,
// page-wide article the dialog and the search read.
import type { Language } from '../i18n/locale';

export const GROUP_IDS = [
  'start',
  'display',
  'ocean',
  'fish',
  'weather',
  'alerts',
  'tools',
  'vessel',
  'units',
] as const;
export type GroupId = (typeof GROUP_IDS)[number];

export const FACTOR_IDS = ['sst', 'depth', 'sshg', 'chl', 'sal', 'cur', 'eddy', 'chlg', 'slope'] as const;
export type FactorId = (typeof FACTOR_IDS)[number];

export const REGION_IDS = ['vn_scs', 'gulf_of_thailand', 'andaman'] as const;
export type RegionId = (typeof REGION_IDS)[number];

// One article in one language.
export interface ArticleText {
  id: string;
  group: GroupId;
  title: string;
  summary: string;
  keywords?: string;
  body: string;
}

// An ocean layer as a language module describes it; the article body is built from it.
export interface OceanLayerText {
  id: string;
  title: string;
  summary: string;
  keywords: string;
  meaning: string;
  look: string;
  unit: string;
  read: string;
  fish: string;
  show: string;
  factor?: FactorId;
}

// What a language says about one species; the rest of its article comes from the model.
export interface SpeciesText {
  title: string;
  summary: string;
  keywords?: string;
  lives: string;
  toolbar: string;
  tips: string[];
  boxNames?: string[];
  note?: string;
}

// The words the generated bodies are built with.
export interface GeneratorLabels {
  whereToLook: string;
  coloursAndUnits: string;
  unit: string;
  forFishing: string;
  factorIntro: string;
  howToShow: string;
  species: string;
  bestRange: string;
  importance: string;
  eddyAlike: string;
  eddyWarm: string;
  eddyCold: string;
  turningOn: string;
  habitatLine: string;
  foundIn: string;
  notFoundIn: string;
  missingHint: string;
  tips: string;
  preferences: string;
  preferencesIntro: string;
  factor: string;
  goodRange: string;
  limits: string;
  weight: string;
  gate: string;
  season: string;
  noSeason: string;
  points: string;
  and: string;
  // Month names as the season lines write them; Vietnamese writes "Tháng" and numbers.
  months: string[] | null;
  monthWord?: string;
  // The sentence end of the presence line: "." in most languages, "" in Thai, "。" in Chinese.
  fullStop: string;
  listJoin: string;
  regions: Record<RegionId, string>;
  factors: Record<FactorId, string>;
}

export interface GuideLanguageModule {
  language: Language;
  ARTICLES: ArticleText[];
  GROUPS: Record<GroupId, string>;
  DISCLAIMER: string;
  DISCLAIMER_SHORT: string;
  OCEAN_LAYERS: OceanLayerText[];
  SPECIES: Partial<Record<string, SpeciesText>>;
  LABELS: GeneratorLabels;
}

export type PerLanguage = Record<Language, string>;

export interface GuideFigure {
  src: string;
  width: number;
  height: number;
  alt: PerLanguage;
  caption: PerLanguage;
  notes: PerLanguage[];
}

// The merged article: every language's texts side by side.
export interface GuideArticle {
  id: string;
  group: GroupId;
  title: PerLanguage;
  summary: PerLanguage;
  body: PerLanguage;
  keywords: string | null;
  figures: GuideFigure[];
}

// The record handed to the native side for the assistant.
export interface GuideArticleRecord {
  id: string;
  group: string;
  title: string;
  summary: string;
  body: string;
  search: string;
}
