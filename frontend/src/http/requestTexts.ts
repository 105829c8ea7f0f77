import { languageOf, pickText, storedTag, type Texts } from '../i18n/locale';

const TEXTS = {
  failed: {
    vi: 'Không thể hoàn tất yêu cầu',
    en: 'The request could not be completed',
    th: 'ไม่สามารถดำเนินการคำขอได้',
    'zh-CN': '无法完成请求',
    'zh-TW': '無法完成請求',
  },
  localNotice: {
    vi: 'Một số lớp thời tiết hiện không khả dụng. Vui lòng thử lại sau.',
    en: 'Some weather layers are currently unavailable. Please try again later.',
    th: 'บางชั้นข้อมูลสภาพอากาศยังไม่พร้อมใช้งาน กรุณาลองใหม่ภายหลัง',
    'zh-CN': '部分天气图层暂时不可用。请稍后再试。',
    'zh-TW': '部分天氣圖層暫時無法使用。請稍後再試。',
  },
} satisfies Record<string, Texts>;

// The stored UI language picks the text; the request module knows Traditional Chinese by "tw", "hant" and "hk" only.
export function requestText(key: keyof typeof TEXTS): string {
  return pickText(TEXTS[key], languageOf(storedTag() ?? '', { macauTraditional: false }));
}
