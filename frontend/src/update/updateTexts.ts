// The update notice's words in five languages.
import { useLanguage } from '../i18n/LocaleProvider';
import { fillPlaceholders, type Language, type LanguageRule } from '../i18n/locale';

// Traditional Chinese by "tw", "hant" or "hk" only; anything unknown reads as Vietnamese.
export const UPDATE_RULE: LanguageRule = { macauTraditional: false };

export const UPDATE_TEXTS = {
  newVersion: {
    vi: 'Đã có phiên bản mới {version}',
    en: 'Version {version} is available',
    th: 'มีเวอร์ชันใหม่ {version} แล้ว',
    'zh-CN': '新版本 {version} 已发布',
    'zh-TW': '新版本 {version} 已推出',
  },
  currentVersion: {
    vi: 'Bạn đang dùng bản {current}.',
    en: 'You are using {current}.',
    th: 'คุณกำลังใช้เวอร์ชัน {current}',
    'zh-CN': '您正在使用 {current} 版本。',
    'zh-TW': '您正在使用 {current} 版。',
  },
  updateNow: {
    vi: 'Cập nhật ngay',
    en: 'Update now',
    th: 'อัปเดตเลย',
    'zh-CN': '立即更新',
    'zh-TW': '立即更新',
  },
  later: { vi: 'Để sau', en: 'Later', th: 'ไว้ทีหลัง', 'zh-CN': '稍后', 'zh-TW': '稍後' },
  showNotes: { vi: 'Có gì mới', en: "What's new", th: 'มีอะไรใหม่', 'zh-CN': '新功能', 'zh-TW': '新功能' },
  hideNotes: {
    vi: 'Ẩn thay đổi',
    en: 'Hide changes',
    th: 'ซ่อนรายการเปลี่ยนแปลง',
    'zh-CN': '隐藏更新内容',
    'zh-TW': '隱藏更新內容',
  },
  forceTitle: {
    vi: 'Cần cập nhật để tiếp tục',
    en: 'Update required',
    th: 'ต้องอัปเดตเพื่อใช้งานต่อ',
    'zh-CN': '需要更新才能继续',
    'zh-TW': '需要更新才能繼續',
  },
  forceBody: {
    vi: 'Phiên bản {version} là bản cập nhật bắt buộc. Bạn đang dùng bản {current}; hãy cập nhật để tiếp tục sử dụng ứng dụng.',
    en: 'Version {version} is a required update. You are using {current}; update to keep using the app.',
    th: 'เวอร์ชัน {version} เป็นการอัปเดตที่จำเป็น คุณกำลังใช้เวอร์ชัน {current} โปรดอัปเดตเพื่อใช้งานแอปต่อ',
    'zh-CN': '{version} 版本是必需的更新。您正在使用 {current} 版本；请更新以继续使用本应用。',
    'zh-TW': '{version} 版是必要的更新。您正在使用 {current} 版；請更新以繼續使用本應用程式。',
  },
  notesTitle: {
    vi: 'Thay đổi trong bản này',
    en: "What's new in this version",
    th: 'การเปลี่ยนแปลงในเวอร์ชันนี้',
    'zh-CN': '本版本的更新内容',
    'zh-TW': '本版本的更新內容',
  },
  downloading: {
    vi: 'Đang tải bản cập nhật…',
    en: 'Downloading the update…',
    th: 'กำลังดาวน์โหลดอัปเดต…',
    'zh-CN': '正在下载更新…',
    'zh-TW': '正在下載更新…',
  },
  downloadingBytes: {
    vi: 'Đang tải {received}',
    en: 'Downloaded {received}',
    th: 'ดาวน์โหลดแล้ว {received}',
    'zh-CN': '已下载 {received}',
    'zh-TW': '已下載 {received}',
  },
  installing: {
    vi: 'Đang cài đặt, ứng dụng sẽ tự khởi động lại…',
    en: 'Installing, the app will restart…',
    th: 'กำลังติดตั้ง แอปจะเริ่มใหม่เอง…',
    'zh-CN': '正在安装，应用将自动重启…',
    'zh-TW': '正在安裝，應用程式將自動重新啟動…',
  },
  failed: {
    vi: 'Không cập nhật được.',
    en: 'The update failed.',
    th: 'อัปเดตไม่สำเร็จ',
    'zh-CN': '更新失败。',
    'zh-TW': '更新失敗。',
  },
  refused: {
    vi: 'Gói cập nhật này bị từ chối nên không có gì được cài. Bạn vẫn dùng tiếp được ứng dụng như hiện tại.',
    en: 'This update package was refused, so nothing was installed. You can keep using the app as it is.',
    th: 'แพ็กเกจอัปเดตนี้ถูกปฏิเสธ จึงไม่มีการติดตั้งใดๆ คุณยังใช้แอปต่อได้ตามเดิม',
    'zh-CN': '此更新包已被拒绝，因此没有安装任何内容。您可以继续照常使用本应用。',
    'zh-TW': '此更新套件已被拒絕，因此沒有安裝任何內容。您可以繼續照常使用本應用程式。',
  },
  retry: { vi: 'Thử lại', en: 'Try again', th: 'ลองอีกครั้ง', 'zh-CN': '重试', 'zh-TW': '重試' },
  quit: {
    vi: 'Thoát ứng dụng',
    en: 'Quit app',
    th: 'ออกจากแอป',
    'zh-CN': '退出应用',
    'zh-TW': '結束應用程式',
  },
  close: { vi: 'Đóng', en: 'Close', th: 'ปิด', 'zh-CN': '关闭', 'zh-TW': '關閉' },
} satisfies Record<string, Record<Language, string>>;

export type UpdateTextKey = keyof typeof UPDATE_TEXTS;

// "{name}" placeholders take the given values (a name without a value stays as written).
export function updateText(
  language: Language,
  key: UpdateTextKey,
  values: Record<string, string | number> = {},
): string {
  return fillPlaceholders(UPDATE_TEXTS[key][language], values, language);
}

export function useUpdateText(): (key: UpdateTextKey, values?: Record<string, string | number>) => string {
  const language = useLanguage(UPDATE_RULE);
  return (key, values) => updateText(language, key, values);
}
