// The workspace shell's own words in five languages.
import { useLanguage } from '../i18n/LocaleProvider';
import { pickText, type Language, type LanguageRule, type Texts } from '../i18n/locale';
import type { Tab } from './tabs';

// The tabs know Traditional Chinese by "tw", "hant" and "hk", and read an unknown
// language as English.
export const TAB_RULE: LanguageRule = { fallback: 'en', macauTraditional: false };
// The status bar and the zone texts: Vietnamese by default, no Macau rule.
export const SHELL_RULE: LanguageRule = { macauTraditional: false };

export const TAB_TEXTS: Record<Tab, Texts> = {
  map: { vi: 'Bản đồ', en: 'Maps', th: 'แผนที่', 'zh-CN': '地图', 'zh-TW': '地圖' },
  ais: { vi: 'AIS', en: 'AIS', th: 'AIS', 'zh-CN': 'AIS', 'zh-TW': 'AIS' },
  navigation: { vi: 'Điều hướng', en: 'Navigation', th: 'การนำทาง', 'zh-CN': '导航', 'zh-TW': '導航' },
  guide: { vi: 'Hướng dẫn', en: 'Guide', th: 'คู่มือ', 'zh-CN': '使用指南', 'zh-TW': '使用指南' },
  settings: { vi: 'Cấu hình', en: 'Settings', th: 'ตั้งค่า', 'zh-CN': '设置', 'zh-TW': '設定' },
};

export const SHELL_TEXTS = {
  settingsHint: {
    vi: 'Tùy chỉnh không gian làm việc',
    en: 'Customise the workspace',
    th: 'ปรับแต่งพื้นที่ทำงาน',
    'zh-CN': '自定义工作区',
    'zh-TW': '自訂工作區',
  },
  navigationLabel: {
    vi: 'Điều hướng chính',
    en: 'Main navigation',
    th: 'การนำทางหลัก',
    'zh-CN': '主导航',
    'zh-TW': '主導覽',
  },
  statusHint: {
    vi: 'Rê chuột trên biển để xem tọa độ và số liệu các lớp đang bật',
    en: 'Hover over the sea to see the position and values of the layers that are on',
    th: 'เลื่อนเมาส์เหนือทะเลเพื่อดูพิกัดและค่าของชั้นข้อมูลที่เปิดอยู่',
    'zh-CN': '将鼠标移到海面上，查看坐标和已开启图层的数值',
    'zh-TW': '將滑鼠移到海面上，查看座標和已開啟圖層的數值',
  },
  sourceOpenFailed: {
    vi: 'Không mở được nguồn trong trình duyệt.',
    en: 'Could not open the source in your browser.',
    th: 'ไม่สามารถเปิดแหล่งข้อมูลในเบราว์เซอร์ได้',
    'zh-CN': '无法在浏览器中打开来源。',
    'zh-TW': '無法在瀏覽器中開啟來源。',
  },
  guideLoadFailed: {
    vi: 'Không mở được Hướng dẫn. Bấm F1 hoặc thẻ Hướng dẫn để thử lại.',
    en: 'The guide could not be opened. Press F1 or the Guide tab to try again.',
    th: 'เปิดคู่มือไม่ได้ กด F1 หรือแท็บคู่มือเพื่อลองอีกครั้ง',
    'zh-CN': '无法打开使用指南。按 F1 或点击“使用指南”标签重试。',
    'zh-TW': '無法開啟使用指南。按 F1 或點選「使用指南」分頁重試。',
  },
  clockLabel: { vi: 'Giờ máy', en: 'Local time', th: 'เวลาท้องถิ่น', 'zh-CN': '本地时间', 'zh-TW': '本地時間' },
  activeLayers: {
    vi: 'Lớp đang bật',
    en: 'Active layers',
    th: 'ชั้นข้อมูลที่เปิดอยู่',
    'zh-CN': '已开启图层',
    'zh-TW': '已開啟圖層',
  },
  assistant: { vi: 'Trợ lý AI', en: 'AI assistant', th: 'ผู้ช่วย AI', 'zh-CN': 'AI 助手', 'zh-TW': 'AI 助理' },
  openRight: {
    vi: 'Mở bảng bên phải',
    en: 'Open the right panel',
    th: 'เปิดแผงด้านขวา',
    'zh-CN': '打开右侧面板',
    'zh-TW': '開啟右側面板',
  },
  rightZone: {
    vi: 'Bảng bên phải',
    en: 'Right panel',
    th: 'แผงด้านขวา',
    'zh-CN': '右侧面板',
    'zh-TW': '右側面板',
  },
  collapseRight: {
    vi: 'Thu gọn bảng bên phải',
    en: 'Collapse the right panel',
    th: 'ย่อแผงด้านขวา',
    'zh-CN': '收起右侧面板',
    'zh-TW': '收合右側面板',
  },
  showLeft: {
    vi: 'Hiện thanh lớp bên trái',
    en: 'Show the left layer bar',
    th: 'แสดงแถบชั้นข้อมูลด้านซ้าย',
    'zh-CN': '显示左侧图层栏',
    'zh-TW': '顯示左側圖層列',
  },
  speciesBar: {
    vi: 'Thanh loài cá',
    en: 'Fish species bar',
    th: 'แถบชนิดปลา',
    'zh-CN': '鱼种栏',
    'zh-TW': '魚種列',
  },
  activeSpecies: {
    vi: 'loài đang bật',
    en: 'species on',
    th: 'ชนิดที่เปิดอยู่',
    'zh-CN': '个鱼种已开启',
    'zh-TW': '個魚種已開啟',
  },
  mapZone: {
    vi: 'Hải đồ',
    en: 'Sea chart',
    th: 'แผนที่ทะเล',
    'zh-CN': '海图',
    'zh-TW': '海圖',
  },
  mapZoneNote: {
    vi: 'Bản đồ, các lớp dữ liệu biển và thời tiết hiển thị tại đây.',
    en: 'The map with its ocean and weather layers is shown here.',
    th: 'แผนที่พร้อมชั้นข้อมูลทะเลและสภาพอากาศจะแสดงที่นี่',
    'zh-CN': '地图及其海洋和天气图层显示在这里。',
    'zh-TW': '地圖及其海洋和天氣圖層顯示在這裡。',
  },
  aisZone: {
    vi: 'Tàu thuyền AIS',
    en: 'AIS vessels',
    th: 'เรือ AIS',
    'zh-CN': 'AIS 船舶',
    'zh-TW': 'AIS 船舶',
  },
  waypointsZone: {
    vi: 'Điểm hành trình và thước đo',
    en: 'Waypoints and ruler',
    th: 'จุดนำทางและไม้บรรทัด',
    'zh-CN': '航点和测距',
    'zh-TW': '航點和測距',
  },
  termsZone: {
    vi: 'Điều khoản sử dụng',
    en: 'Terms of use',
    th: 'ข้อกำหนดการใช้งาน',
    'zh-CN': '使用条款',
    'zh-TW': '使用條款',
  },
  emptyPanel: {
    vi: 'Chưa có nội dung ở phần này.',
    en: 'Nothing to show here yet.',
    th: 'ยังไม่มีเนื้อหาในส่วนนี้',
    'zh-CN': '此处暂无内容。',
    'zh-TW': '此處暫無內容。',
  },
  account: { vi: 'Tài khoản', en: 'Account', th: 'บัญชี', 'zh-CN': '账户', 'zh-TW': '帳戶' },
  pageRestarted: {
    vi: 'Bản đồ vừa được khởi động lại sau một lỗi hiển thị. Câu hỏi đang soạn và vùng đang vẽ vẫn được giữ.',
    en: 'The chart was restarted after a display fault. The question you were writing and the area you were drawing have been kept.',
    th: 'แผนที่ถูกเริ่มใหม่หลังเกิดข้อผิดพลาดในการแสดงผล คำถามที่กำลังเขียนและพื้นที่ที่กำลังวาดยังคงอยู่',
    'zh-CN': '海图因显示故障已重新启动。您正在输入的问题和正在绘制的区域均已保留。',
    'zh-TW': '海圖因顯示故障已重新啟動。您正在輸入的問題和正在繪製的區域均已保留。',
  },
} satisfies Record<string, Texts>;

export type ShellTextKey = keyof typeof SHELL_TEXTS;

export function shellText(key: ShellTextKey, language: Language): string {
  return pickText(SHELL_TEXTS[key], language);
}

export function useShellText(): (key: ShellTextKey) => string {
  const language = useLanguage(SHELL_RULE);
  return (key) => shellText(key, language);
}
