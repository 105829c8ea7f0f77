import { languageOf, pickText, storedTag, type Texts } from '../i18n/locale';

export const REQUEST_TEXTS = {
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
  adminLoginRefused: {
    vi: 'Đăng nhập không đi qua API chung của giao diện',
    en: 'Sign-in does not go through the page’s shared API',
    th: 'การเข้าสู่ระบบไม่ผ่าน API ที่ใช้ร่วมกันของหน้าจอ',
    'zh-CN': '登录不经过界面的通用 API',
    'zh-TW': '登入不經過介面的共用 API',
  },
  noTransport: {
    vi: 'Không có kết nối cho địa chỉ này',
    en: 'There is no connection for this address',
    th: 'ไม่มีการเชื่อมต่อสำหรับที่อยู่นี้',
    'zh-CN': '此地址没有可用的连接',
    'zh-TW': '此位址沒有可用的連線',
  },
} satisfies Record<string, Texts>;

// The stored UI language picks the text; the request module knows Traditional Chinese by "tw", "hant" and "hk" only.
export function requestText(
  key: keyof typeof REQUEST_TEXTS,
  language = languageOf(storedTag() ?? '', { macauTraditional: false }),
): string {
  return pickText(REQUEST_TEXTS[key], language);
}
