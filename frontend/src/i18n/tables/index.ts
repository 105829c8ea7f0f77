import type { UiTag } from '../locale';
import { enUS } from './en-US';
import { thTH } from './th-TH';
import { viVN } from './vi-VN';
import { zhCN } from './zh-CN';
import { zhTW } from './zh-TW';

export const LOCALE_TABLES: Record<UiTag, Record<string, string>> = {
  'vi-VN': viVN,
  'en-US': enUS,
  'th-TH': thTH,
  'zh-CN': zhCN,
  'zh-TW': zhTW,
};
