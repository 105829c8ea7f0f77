// The guide dialog's own words in five languages.
import { fillPlaceholders, pickText, type Language, type Texts } from '../i18n/locale';

export const GUIDE_TEXTS = {
  title: {
    vi: 'Hướng dẫn Pelora',
    en: 'Pelora guide',
    th: 'คู่มือ Pelora',
    'zh-CN': 'Pelora 使用指南',
    'zh-TW': 'Pelora 使用指南',
  },
  search: {
    vi: 'Tìm trong hướng dẫn…',
    en: 'Search the guide…',
    th: 'ค้นหาในคู่มือ…',
    'zh-CN': '搜索指南…',
    'zh-TW': '搜尋指南…',
  },
  none: {
    vi: 'Không có bài phù hợp.',
    en: 'No matching articles.',
    th: 'ไม่พบบทความที่ตรงกัน',
    'zh-CN': '没有匹配的文章。',
    'zh-TW': '沒有符合的文章。',
  },
  close: {
    vi: 'Đóng (Esc)',
    en: 'Close (Esc)',
    th: 'ปิด (Esc)',
    'zh-CN': '关闭 (Esc)',
    'zh-TW': '關閉 (Esc)',
  },
  prev: { vi: 'Bài trước', en: 'Previous', th: 'ก่อนหน้า', 'zh-CN': '上一篇', 'zh-TW': '上一篇' },
  next: { vi: 'Bài tiếp', en: 'Next', th: 'ถัดไป', 'zh-CN': '下一篇', 'zh-TW': '下一篇' },
  count: {
    vi: '{n} bài',
    en: '{n, plural, one {# article} other {# articles}}',
    th: '{n} บทความ',
    'zh-CN': '{n} 篇文章',
    'zh-TW': '{n} 篇文章',
  },
  contents: { vi: 'Mục lục', en: 'Contents', th: 'สารบัญ', 'zh-CN': '目录', 'zh-TW': '目錄' },
  copy: { vi: 'Sao chép', en: 'Copy', th: 'คัดลอก', 'zh-CN': '复制', 'zh-TW': '複製' },
  csv: { vi: 'CSV', en: 'CSV', th: 'CSV', 'zh-CN': 'CSV', 'zh-TW': 'CSV' },
  figure: { vi: 'Hình', en: 'Figure', th: 'ภาพ', 'zh-CN': '图', 'zh-TW': '圖' },
} satisfies Record<string, Texts>;

export type GuideTextKey = keyof typeof GUIDE_TEXTS;

export function guideText(
  key: GuideTextKey,
  language: Language,
  values: Record<string, string | number> = {},
) {
  return fillPlaceholders(pickText(GUIDE_TEXTS[key], language), values, language);
}
