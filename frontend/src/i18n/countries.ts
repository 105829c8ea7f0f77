// The countries' names in the five languages: one table for the sign-in screens'
// country list and the chart's regions, so a country reads the same everywhere.
import type { Language } from './locale';

export type CountryNames = Record<Language, string>;

// A name in the five languages, in the order vi, en, th, zh-CN, zh-TW.
export function names(vi: string, en: string, th: string, zhCN: string, zhTW: string): CountryNames {
  return { vi, en, th, 'zh-CN': zhCN, 'zh-TW': zhTW };
}

// In the order the lists show them.
export const COUNTRY_NAMES = {
  VN: names('Việt Nam', 'Vietnam', 'เวียดนาม', '越南', '越南'),
  TH: names('Thái Lan', 'Thailand', 'ไทย', '泰国', '泰國'),
  MY: names('Malaysia', 'Malaysia', 'มาเลเซีย', '马来西亚', '馬來西亞'),
  ID: names('Indonesia', 'Indonesia', 'อินโดนีเซีย', '印度尼西亚', '印度尼西亞'),
  PH: names('Philippines', 'Philippines', 'ฟิลิปปินส์', '菲律宾', '菲律賓'),
  KH: names('Campuchia', 'Cambodia', 'กัมพูชา', '柬埔寨', '柬埔寨'),
  MM: names('Myanmar', 'Myanmar', 'เมียนมา', '缅甸', '緬甸'),
  BN: names('Brunei', 'Brunei', 'บรูไน', '文莱', '汶萊'),
  CN: names('Trung Quốc', 'China', 'จีน', '中国', '中國'),
  TW: names('Đài Loan', 'Taiwan', 'ไต้หวัน', '台湾', '台灣'),
} as const satisfies Record<string, CountryNames>;

export type CountryCode = keyof typeof COUNTRY_NAMES;
