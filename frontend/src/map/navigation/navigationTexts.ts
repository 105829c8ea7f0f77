// The Navigation drawer's and the ruler's words in five languages.
import { textsOf, type Language, type TextOf, type Texts } from '../../i18n/locale';

export const NAVIGATION_TEXTS = {
  points: { vi: 'Điểm hành trình', en: 'Waypoints', th: 'จุดนำทาง', 'zh-CN': '航点', 'zh-TW': '航點' },
  hint: {
    vi: 'Nhấp đúp trên bản đồ để thêm điểm, hoặc nhập tọa độ bên dưới.',
    en: 'Double-click the map to add a waypoint, or enter coordinates below.',
    th: 'ดับเบิลคลิกบนแผนที่เพื่อเพิ่มจุด หรือป้อนพิกัดด้านล่าง',
    'zh-CN': '在地图上双击添加航点，或在下面输入坐标。',
    'zh-TW': '在地圖上按兩下新增航點，或在下面輸入座標。',
  },
  empty: {
    vi: 'Chưa có điểm hành trình',
    en: 'No waypoints yet',
    th: 'ยังไม่มีจุดนำทาง',
    'zh-CN': '还没有航点',
    'zh-TW': '還沒有航點',
  },
  lat: { vi: 'Vĩ độ', en: 'Latitude', th: 'ละติจูด', 'zh-CN': '纬度', 'zh-TW': '緯度' },
  lon: { vi: 'Kinh độ', en: 'Longitude', th: 'ลองจิจูด', 'zh-CN': '经度', 'zh-TW': '經度' },
  add: { vi: 'Thêm điểm', en: 'Add waypoint', th: 'เพิ่มจุด', 'zh-CN': '添加航点', 'zh-TW': '新增航點' },
  locate: {
    vi: 'Xem trên bản đồ',
    en: 'Show on map',
    th: 'แสดงบนแผนที่',
    'zh-CN': '在地图上查看',
    'zh-TW': '在地圖上查看',
  },
  remove: { vi: 'Xóa điểm', en: 'Remove waypoint', th: 'ลบจุด', 'zh-CN': '删除航点', 'zh-TW': '刪除航點' },
  point: { vi: 'Điểm', en: 'Point', th: 'จุด', 'zh-CN': '点', 'zh-TW': '點' },
  invalid: {
    vi: 'Vĩ độ từ −85 đến 85, kinh độ từ −180 đến 180.',
    en: 'Latitude must be −85 to 85 and longitude −180 to 180.',
    th: 'ละติจูดต้องอยู่ระหว่าง −85 ถึง 85 และลองจิจูด −180 ถึง 180',
    'zh-CN': '纬度须在 −85 到 85 之间，经度须在 −180 到 180 之间。',
    'zh-TW': '緯度須在 −85 到 85 之間，經度須在 −180 到 180 之間。',
  },
  invalidNumber: {
    vi: 'Nhập tọa độ bằng độ thập phân, ví dụ 12,25 hoặc 12.25.',
    en: 'Enter the position in decimal degrees, e.g. 12.25 or 12,25.',
    th: 'ป้อนพิกัดเป็นองศาทศนิยม เช่น 12.25 หรือ 12,25',
    'zh-CN': '请用十进制度数输入坐标，例如 12.25 或 12,25。',
    'zh-TW': '請用十進位度數輸入座標，例如 12.25 或 12,25。',
  },
  rulerOn: {
    vi: 'Thước đo khoảng cách (bấm trên bản đồ để đo)',
    en: 'Distance ruler (click the map to measure)',
    th: 'ไม้บรรทัดวัดระยะ (คลิกบนแผนที่เพื่อวัด)',
    'zh-CN': '测距尺（在地图上点击测量）',
    'zh-TW': '測距尺（在地圖上點擊測量）',
  },
  rulerOff: {
    vi: 'Xóa phép đo và tắt thước',
    en: 'Clear the measurement and turn the ruler off',
    th: 'ล้างการวัดและปิดไม้บรรทัด',
    'zh-CN': '清除测量并关闭测距尺',
    'zh-TW': '清除測量並關閉測距尺',
  },
} satisfies Record<string, Texts>;

export type NavigationTextKey = keyof typeof NAVIGATION_TEXTS;

export function navigationTextOf(language: Language): TextOf<NavigationTextKey> {
  return textsOf(NAVIGATION_TEXTS, language);
}
