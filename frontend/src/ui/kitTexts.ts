import { useLanguage } from '../i18n/LocaleProvider';
import { pickText, type Texts } from '../i18n/locale';

export const KIT_TEXTS = {
  close: { vi: 'Đóng', en: 'Close', th: 'ปิด', 'zh-CN': '关闭', 'zh-TW': '關閉' },
  cancel: { vi: 'Hủy', en: 'Cancel', th: 'ยกเลิก', 'zh-CN': '取消', 'zh-TW': '取消' },
  ok: { vi: 'Đồng ý', en: 'OK', th: 'ตกลง', 'zh-CN': '确定', 'zh-TW': '確定' },
  loading: { vi: 'Đang tải…', en: 'Loading…', th: 'กำลังโหลด…', 'zh-CN': '加载中…', 'zh-TW': '載入中…' },
  notifications: { vi: 'Thông báo', en: 'Notifications', th: 'การแจ้งเตือน', 'zh-CN': '通知', 'zh-TW': '通知' },
  noData: { vi: 'Chưa có dữ liệu', en: 'No data', th: 'ไม่มีข้อมูล', 'zh-CN': '暂无数据', 'zh-TW': '暫無資料' },
} satisfies Record<string, Texts>;

export type KitTextKey = keyof typeof KIT_TEXTS;

// The kit's own words in the current UI language.
export function useKitText(): (key: KitTextKey) => string {
  const language = useLanguage();
  return (key) => pickText(KIT_TEXTS[key], language);
}
