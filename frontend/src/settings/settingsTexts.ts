// The customise overlay's words, under the keys the workspace presets' table uses.
import { useLanguage } from '../i18n/LocaleProvider';
import { pickText, type Texts } from '../i18n/locale';

const T = (vi: string, en: string, th: string, zhCN: string, zhTW: string): Texts => ({
  vi,
  en,
  th,
  'zh-CN': zhCN,
  'zh-TW': zhTW,
});

export const SETTINGS_TEXTS = {
  customiseTitle: T(
    'Tùy chỉnh không gian làm việc',
    'Customise the workspace',
    'ปรับแต่งพื้นที่ทำงาน',
    '自定义工作区',
    '自訂工作區',
  ),
  blocks: T('Các khối màn hình', 'Screen blocks', 'บล็อกบนหน้าจอ', '屏幕区块', '畫面區塊'),
  pinBlocks: T(
    'Ghim các khối vào mép cửa sổ',
    'Pin blocks to the window edges',
    'ปักหมุดบล็อกไว้ที่ขอบหน้าต่าง',
    '将区块固定在窗口边缘',
    '將區塊固定在視窗邊緣',
  ),
  pinBlocksHint: T(
    'Các khối không che bản đồ nữa, bản đồ sẽ nhỏ lại',
    'Blocks stop covering the map, the map gets smaller',
    'บล็อกจะไม่บังแผนที่ แต่แผนที่จะเล็กลง',
    '区块不再遮挡地图，地图会变小',
    '區塊不再遮住地圖，地圖會變小',
  ),
  leftDock: T('Thanh lớp bên trái', 'Left layer bar', 'แถบชั้นข้อมูลด้านซ้าย', '左侧图层栏', '左側圖層列'),
  leftDockHint: T(
    'Đầy đủ, chỉ biểu tượng, hoặc ẩn',
    'Full, icons only, or hidden',
    'เต็ม เฉพาะไอคอน หรือซ่อน',
    '完整、仅图标或隐藏',
    '完整、僅圖示或隱藏',
  ),
  leftFull: T('Đầy đủ', 'Full', 'เต็ม', '完整', '完整'),
  leftIcons: T('Biểu tượng', 'Icons', 'ไอคอน', '图标', '圖示'),
  leftHidden: T('Ẩn', 'Hidden', 'ซ่อน', '隐藏', '隱藏'),
  rightDock: T('Bảng bên phải', 'Right panel', 'แผงด้านขวา', '右侧面板', '右側面板'),
  rightDockHint: T(
    'Lớp đang bật và trợ lý AI',
    'Active layers and AI assistant',
    'ชั้นข้อมูลที่เปิดอยู่และผู้ช่วย AI',
    '已开启图层和 AI 助手',
    '已開啟圖層和 AI 助理',
  ),
  rightOpen: T('Mở', 'Open', 'เปิด', '展开', '展開'),
  rightCollapsed: T('Thu gọn', 'Collapsed', 'ย่อ', '收起', '收合'),
  speciesBar: T('Thanh loài cá', 'Fish species bar', 'แถบชนิดปลา', '鱼种栏', '魚種列'),
  timeBar: T(
    'Thanh thời gian và thang màu',
    'Time bar and colour scale',
    'แถบเวลาและแถบสี',
    '时间栏和色标',
    '時間列和色階',
  ),
  tray: T('Gợi ý trên bản đồ', 'Suggestions on the map', 'คำแนะนำบนแผนที่', '地图上的建议', '地圖上的建議'),
  trayHint: T(
    'Gợi ý của AI và mẹo về các lớp bạn đang xem',
    'AI suggestions and tips about the layers you view',
    'คำแนะนำจาก AI และเคล็ดลับเกี่ยวกับชั้นข้อมูลที่คุณดู',
    'AI 建议以及关于所看图层的提示',
    'AI 建議以及關於所看圖層的提示',
  ),
  density: T('Mật độ', 'Density', 'ความหนาแน่น', '密度', '密度'),
  densityCompact: T('Gọn', 'Compact', 'กระชับ', '紧凑', '緊湊'),
  densityComfortable: T('Thoáng', 'Roomy', 'โปร่ง', '宽松', '寬鬆'),
  railLayers: T(
    'Các lớp trên thanh bên trái',
    'Layers on the left bar',
    'ชั้นข้อมูลบนแถบด้านซ้าย',
    '左侧栏上的图层',
    '左側列上的圖層',
  ),
  railLayersHint: T(
    'Chọn các lớp hiển thị trên thanh và thứ tự của chúng.',
    'Choose which layers the bar shows, and in which order.',
    'เลือกชั้นข้อมูลที่จะแสดงบนแถบและลำดับของชั้นข้อมูล',
    '选择栏上显示哪些图层及其顺序。',
    '選擇列上顯示哪些圖層及其順序。',
  ),
  railLayersButton: T(
    'Chọn và sắp xếp lớp trên thanh…',
    'Choose and order bar layers…',
    'เลือกและจัดลำดับชั้นข้อมูลบนแถบ…',
    '选择并排序栏上图层…',
    '選擇並排序列上圖層…',
  ),
  saveAsPreset: T('Lưu thành bộ mẫu', 'Save as preset', 'บันทึกเป็นชุดตั้งค่า', '另存为预设', '另存為組合'),
  defaults: T('Mặc định', 'Defaults', 'ค่าเริ่มต้น', '默认', '預設值'),
  defaultsHint: T(
    'Đưa bố cục màn hình về mặc định',
    'Put the screen layout back to its defaults',
    'คืนค่าเค้าโครงหน้าจอเป็นค่าเริ่มต้น',
    '将屏幕布局恢复为默认',
    '將畫面配置還原為預設',
  ),
  close: T('Đóng', 'Close', 'ปิด', '关闭', '關閉'),
} satisfies Record<string, Texts>;

export type SettingsTextKey = keyof typeof SETTINGS_TEXTS;

export function useSettingsText(): (key: SettingsTextKey) => string {
  const language = useLanguage();
  return (key) => pickText(SETTINGS_TEXTS[key], language);
}
