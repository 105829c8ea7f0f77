import { useLanguage } from '../i18n/LocaleProvider';
import { pickText, type Texts } from '../i18n/locale';

export const KIT_TEXTS = {
  close: { vi: 'Đóng', en: 'Close', th: 'ปิด', 'zh-CN': '关闭', 'zh-TW': '關閉' },
  cancel: { vi: 'Hủy', en: 'Cancel', th: 'ยกเลิก', 'zh-CN': '取消', 'zh-TW': '取消' },
  ok: { vi: 'Đồng ý', en: 'OK', th: 'ตกลง', 'zh-CN': '确定', 'zh-TW': '確定' },
  loading: { vi: 'Đang tải…', en: 'Loading…', th: 'กำลังโหลด…', 'zh-CN': '加载中…', 'zh-TW': '載入中…' },
  notifications: { vi: 'Thông báo', en: 'Notifications', th: 'การแจ้งเตือน', 'zh-CN': '通知', 'zh-TW': '通知' },
  noData: { vi: 'Chưa có dữ liệu', en: 'No data', th: 'ไม่มีข้อมูล', 'zh-CN': '暂无数据', 'zh-TW': '暫無資料' },
  showPassword: {
    vi: 'Hiện mật khẩu',
    en: 'Show password',
    th: 'แสดงรหัสผ่าน',
    'zh-CN': '显示密码',
    'zh-TW': '顯示密碼',
  },
  hidePassword: {
    vi: 'Ẩn mật khẩu',
    en: 'Hide password',
    th: 'ซ่อนรหัสผ่าน',
    'zh-CN': '隐藏密码',
    'zh-TW': '隱藏密碼',
  },
  increase: { vi: 'Tăng', en: 'Increase', th: 'เพิ่ม', 'zh-CN': '增加', 'zh-TW': '增加' },
  decrease: { vi: 'Giảm', en: 'Decrease', th: 'ลด', 'zh-CN': '减少', 'zh-TW': '減少' },
  now: { vi: 'Bây giờ', en: 'Now', th: 'ตอนนี้', 'zh-CN': '此刻', 'zh-TW': '此刻' },
  previousMonth: {
    vi: 'Tháng trước',
    en: 'Previous month',
    th: 'เดือนก่อน',
    'zh-CN': '上个月',
    'zh-TW': '上個月',
  },
  nextMonth: { vi: 'Tháng sau', en: 'Next month', th: 'เดือนถัดไป', 'zh-CN': '下个月', 'zh-TW': '下個月' },
  hour: { vi: 'Giờ', en: 'Hour', th: 'ชั่วโมง', 'zh-CN': '时', 'zh-TW': '時' },
  minute: { vi: 'Phút', en: 'Minute', th: 'นาที', 'zh-CN': '分', 'zh-TW': '分' },
  clear: { vi: 'Xóa', en: 'Clear', th: 'ล้าง', 'zh-CN': '清除', 'zh-TW': '清除' },
  suggestions: { vi: 'Gợi ý', en: 'Suggestions', th: 'คำแนะนำ', 'zh-CN': '建议', 'zh-TW': '建議' },
  stars: { vi: 'sao', en: 'stars', th: 'ดาว', 'zh-CN': '星', 'zh-TW': '星' },
} satisfies Record<string, Texts>;

export type KitTextKey = keyof typeof KIT_TEXTS;

// The kit's own words in the current UI language.
export function useKitText(): (key: KitTextKey) => string {
  const language = useLanguage();
  return (key) => pickText(KIT_TEXTS[key], language);
}
