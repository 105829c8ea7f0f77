// The trip download's words in the five UI languages, and how it writes sizes and days.
import { useLanguage } from '../../../i18n/LocaleProvider';
import { fillPlaceholders, pickText, type Language, type Texts } from '../../../i18n/locale';
import { joinList } from '../../../i18n/numbers';
import { presentationNameKey } from '../panel/presentationIcons';
import { OCEAN_TEXTS } from '../texts';

export const TRIP_TEXTS = {
  open: {
    vi: 'Tải dữ liệu cho chuyến đi',
    en: 'Download data for the trip',
    th: 'ดาวน์โหลดข้อมูลสำหรับการออกเรือ',
    'zh-CN': '下载出海数据',
    'zh-TW': '下載出海資料',
  },
  intro: {
    vi: 'Lưu các lớp đang bật vào máy này để vẫn xem được trên biển khi không có mạng. Nên tải khi còn ở cảng (Wi-Fi hoặc 4G).',
    en: 'Save the layers that are on to this computer, so they still show at sea without a network. Best done in port (Wi-Fi or 4G).',
    th: 'บันทึกชั้นข้อมูลที่เปิดอยู่ลงในคอมพิวเตอร์เครื่องนี้ เพื่อให้ยังแสดงได้กลางทะเลเมื่อไม่มีเครือข่าย ควรทำขณะอยู่ที่ท่าเรือ (Wi-Fi หรือ 4G)',
    'zh-CN': '将已开启的图层保存到本机，出海没有网络时仍可显示。最好在港口时下载（Wi-Fi 或 4G）。',
    'zh-TW': '將已開啟的圖層儲存到本機，出海沒有網路時仍可顯示。最好在港口時下載（Wi-Fi 或 4G）。',
  },
  area: { vi: 'Vùng', en: 'Area', th: 'พื้นที่', 'zh-CN': '区域', 'zh-TW': '區域' },
  areaView: {
    vi: 'Vùng trên màn hình',
    en: 'Area on screen',
    th: 'พื้นที่บนหน้าจอ',
    'zh-CN': '屏幕上的区域',
    'zh-TW': '螢幕上的區域',
  },
  areaRegion: {
    vi: 'Toàn vùng biển',
    en: 'Whole sea area',
    th: 'ทั้งพื้นที่ทะเล',
    'zh-CN': '整个海区',
    'zh-TW': '整個海區',
  },
  days: { vi: 'Số ngày', en: 'Days', th: 'จำนวนวัน', 'zh-CN': '天数', 'zh-TW': '天數' },
  dayToday: { vi: 'Hôm nay', en: 'Today', th: 'วันนี้', 'zh-CN': '今天', 'zh-TW': '今天' },
  dayMany: {
    vi: '{n} ngày',
    en: '{n, plural, one {# day} other {# days}}',
    th: '{n} วัน',
    'zh-CN': '{n} 天',
    'zh-TW': '{n} 天',
  },
  layers: { vi: 'Lớp dữ liệu', en: 'Layers', th: 'ชั้นข้อมูล', 'zh-CN': '图层', 'zh-TW': '圖層' },
  noLayers: {
    vi: 'Chưa bật lớp nào trong bảng Hải dương.',
    en: 'No layer is on in the Ocean panel.',
    th: 'ยังไม่ได้เปิดชั้นข้อมูลใดในแผงมหาสมุทร',
    'zh-CN': '海洋面板中没有开启任何图层。',
    'zh-TW': '海洋面板中沒有開啟任何圖層。',
  },
  estimate: {
    vi: 'Khoảng {size} · {n} phần dữ liệu',
    en: 'About {size} · {n, plural, one {# data part} other {# data parts}}',
    th: 'ประมาณ {size} · {n} ส่วนข้อมูล',
    'zh-CN': '约 {size} · {n} 个数据块',
    'zh-TW': '約 {size} · {n} 個資料塊',
  },
  dataDays: {
    vi: 'Các ngày có dữ liệu: {days}. Khi mất mạng, ngày chưa tải sẽ hiện ngày gần nhất đã tải.',
    en: 'Days with data: {days}. Offline, a day not downloaded shows the closest downloaded day.',
    th: 'วันที่มีข้อมูล: {days} เมื่อไม่มีเครือข่าย วันที่ยังไม่ได้ดาวน์โหลดจะแสดงวันที่ดาวน์โหลดไว้ใกล้ที่สุด',
    'zh-CN': '有数据的日期：{days}。没有网络时，未下载的日期会显示最近的已下载日期。',
    'zh-TW': '有資料的日期：{days}。沒有網路時，未下載的日期會顯示最近的已下載日期。',
  },
  start: { vi: 'Tải về', en: 'Download', th: 'ดาวน์โหลด', 'zh-CN': '下载', 'zh-TW': '下載' },
  stop: { vi: 'Dừng', en: 'Stop', th: 'หยุด', 'zh-CN': '停止', 'zh-TW': '停止' },
  close: { vi: 'Đóng', en: 'Close', th: 'ปิด', 'zh-CN': '关闭', 'zh-TW': '關閉' },
  progress: {
    vi: 'Đang tải {done}/{total} · {size}',
    en: 'Downloading {done}/{total} · {size}',
    th: 'กำลังดาวน์โหลด {done}/{total} · {size}',
    'zh-CN': '正在下载 {done}/{total} · {size}',
    'zh-TW': '正在下載 {done}/{total} · {size}',
  },
  done: {
    vi: 'Đã tải {size} cho chuyến đi',
    en: 'Downloaded {size} for the trip',
    th: 'ดาวน์โหลด {size} สำหรับการออกเรือแล้ว',
    'zh-CN': '已为出海下载 {size}',
    'zh-TW': '已為出海下載 {size}',
  },
  doneSome: {
    vi: 'Đã tải {size}; {n} phần bị lỗi, hãy thử lại khi mạng tốt hơn',
    en: 'Downloaded {size}; {n, plural, one {# part} other {# parts}} failed, try again on a better connection',
    th: 'ดาวน์โหลดแล้ว {size} แต่ {n} ส่วนล้มเหลว ลองอีกครั้งเมื่อสัญญาณดีขึ้น',
    'zh-CN': '已下载 {size}；{n} 个数据块失败，请在网络较好时重试',
    'zh-TW': '已下載 {size}；{n} 個資料塊失敗，請在網路較好時重試',
  },
  failed: {
    vi: 'Tải không thành công. Hãy kiểm tra mạng và thử lại.',
    en: 'Download failed. Check the network and try again.',
    th: 'ดาวน์โหลดไม่สำเร็จ ตรวจสอบเครือข่ายแล้วลองอีกครั้ง',
    'zh-CN': '下载失败。请检查网络后重试。',
    'zh-TW': '下載失敗。請檢查網路後重試。',
  },
  notStored: {
    vi: 'Chưa lưu được dữ liệu nào cho chuyến đi.',
    en: 'Nothing was saved for the trip.',
    th: 'ยังไม่ได้บันทึกข้อมูลใดสำหรับการออกเรือ',
    'zh-CN': '没有为出海保存任何数据。',
    'zh-TW': '沒有為出海儲存任何資料。',
  },
  doneNotStored: {
    vi: 'Đã tải {size}; {n} phần không lưu được',
    en: 'Downloaded {size}; {n, plural, one {# part was} other {# parts were}} not saved',
    th: 'ดาวน์โหลดแล้ว {size} แต่บันทึกไม่ได้ {n} ส่วน',
    'zh-CN': '已下载 {size}；{n} 个数据块未能保存',
    'zh-TW': '已下載 {size}；{n} 個資料塊未能儲存',
  },
  storageFull: {
    vi: '{n} phần không lưu được vì chỗ lưu dữ liệu ngoại tuyến trên máy này đã đầy. Hãy xóa dữ liệu đã tải hoặc giải phóng ổ đĩa rồi thử lại.',
    en: '{n, plural, one {# part was} other {# parts were}} not saved: the space for offline data on this computer is full. Delete downloaded data or free disk space, then try again.',
    th: 'บันทึกไม่ได้ {n} ส่วน เพราะพื้นที่เก็บข้อมูลออฟไลน์ในคอมพิวเตอร์เครื่องนี้เต็มแล้ว ลบข้อมูลที่ดาวน์โหลดไว้หรือเพิ่มพื้นที่ว่างในดิสก์ แล้วลองอีกครั้ง',
    'zh-CN': '{n} 个数据块未能保存：本机的离线数据存储空间已满。请删除已下载的数据或释放磁盘空间后重试。',
    'zh-TW': '{n} 個資料塊未能儲存：本機的離線資料儲存空間已滿。請刪除已下載的資料或釋放磁碟空間後重試。',
  },
  storageUnavailable: {
    vi: '{n} phần không lưu được vì máy này hiện không lưu được dữ liệu ngoại tuyến.',
    en: '{n, plural, one {# part was} other {# parts were}} not saved: this computer cannot store offline data at the moment.',
    th: 'บันทึกไม่ได้ {n} ส่วน เพราะคอมพิวเตอร์เครื่องนี้เก็บข้อมูลออฟไลน์ไม่ได้ในขณะนี้',
    'zh-CN': '{n} 个数据块未能保存：本机目前无法存储离线数据。',
    'zh-TW': '{n} 個資料塊未能儲存：本機目前無法儲存離線資料。',
  },
  unreadable: {
    vi: '{n} phần không lưu được vì nội dung nhận được không phải dữ liệu bản đồ (có thể trang đăng nhập hoặc trang lọc của mạng này đã trả lời). Hãy đăng nhập vào mạng hoặc dùng kết nối khác rồi thử lại.',
    en: '{n, plural, one {# part was} other {# parts were}} not saved: what came back was not map data (a sign-in or filter page of this network may have answered). Sign in to the network or use another connection, then try again.',
    th: 'บันทึกไม่ได้ {n} ส่วน เพราะสิ่งที่ได้รับกลับมาไม่ใช่ข้อมูลแผนที่ (อาจเป็นหน้าลงชื่อเข้าใช้หรือหน้ากรองของเครือข่ายนี้ที่ตอบกลับมา) ลงชื่อเข้าใช้เครือข่ายหรือใช้การเชื่อมต่ออื่น แล้วลองอีกครั้ง',
    'zh-CN':
      '{n} 个数据块未能保存：收到的不是地图数据（可能是此网络的登录页或过滤页面作了应答）。请登录该网络或改用其他连接，然后重试。',
    'zh-TW':
      '{n} 個資料塊未能儲存：收到的不是地圖資料（可能是此網路的登入頁或過濾頁面作了回應）。請登入該網路或改用其他連線，然後重試。',
  },
  networkFailed: {
    vi: '{n} phần không tải được, hãy thử lại khi mạng tốt hơn.',
    en: '{n, plural, one {# part} other {# parts}} could not be downloaded; try again on a better connection.',
    th: 'ดาวน์โหลดไม่ได้ {n} ส่วน ลองอีกครั้งเมื่อสัญญาณดีขึ้น',
    'zh-CN': '{n} 个数据块下载失败，请在网络较好时重试。',
    'zh-TW': '{n} 個資料塊下載失敗，請在網路較好時重試。',
  },
  storageOff: {
    vi: 'Máy này hiện không lưu được dữ liệu ngoại tuyến.',
    en: 'This computer cannot store offline data at the moment.',
    th: 'คอมพิวเตอร์เครื่องนี้เก็บข้อมูลออฟไลน์ไม่ได้ในขณะนี้',
    'zh-CN': '本机目前无法存储离线数据。',
    'zh-TW': '本機目前無法儲存離線資料。',
  },
  stored: {
    vi: 'Trên máy này: {size}',
    en: 'On this computer: {size}',
    th: 'ในคอมพิวเตอร์เครื่องนี้: {size}',
    'zh-CN': '本机已存：{size}',
    'zh-TW': '本機已存：{size}',
  },
  lastTrip: {
    vi: 'lần tải gần nhất {date}',
    en: 'last download {date}',
    th: 'ดาวน์โหลดล่าสุด {date}',
    'zh-CN': '上次下载 {date}',
    'zh-TW': '上次下載 {date}',
  },
  storedNone: {
    vi: 'Chưa có dữ liệu nào lưu trên máy này.',
    en: 'Nothing stored on this computer yet.',
    th: 'ยังไม่มีข้อมูลเก็บไว้ในคอมพิวเตอร์เครื่องนี้',
    'zh-CN': '本机尚未存储任何数据。',
    'zh-TW': '本機尚未儲存任何資料。',
  },
  clear: {
    vi: 'Xóa dữ liệu đã tải',
    en: 'Delete downloaded data',
    th: 'ลบข้อมูลที่ดาวน์โหลดไว้',
    'zh-CN': '删除已下载的数据',
    'zh-TW': '刪除已下載的資料',
  },
  clearTitle: {
    vi: 'Xóa dữ liệu đã tải?',
    en: 'Delete the downloaded data?',
    th: 'ลบข้อมูลที่ดาวน์โหลดไว้หรือไม่',
    'zh-CN': '删除已下载的数据？',
    'zh-TW': '刪除已下載的資料？',
  },
  clearText: {
    vi: 'Khi không có mạng, bản đồ sẽ không có dữ liệu lớp cho đến lần tải sau.',
    en: 'Without a network, the map will have no layer data until the next download.',
    th: 'เมื่อไม่มีเครือข่าย แผนที่จะไม่มีข้อมูลชั้นใดเลยจนกว่าจะดาวน์โหลดครั้งถัดไป',
    'zh-CN': '没有网络时，地图在下次下载之前将没有图层数据。',
    'zh-TW': '沒有網路時，地圖在下次下載之前將沒有圖層資料。',
  },
  clearConfirm: { vi: 'Xóa', en: 'Delete', th: 'ลบ', 'zh-CN': '删除', 'zh-TW': '刪除' },
  cleared: {
    vi: 'Đã xóa dữ liệu đã tải',
    en: 'Downloaded data deleted',
    th: 'ลบข้อมูลที่ดาวน์โหลดไว้แล้ว',
    'zh-CN': '已删除下载的数据',
    'zh-TW': '已刪除下載的資料',
  },
  auto: {
    vi: 'Tự tải khi có mạng',
    en: 'Download automatically when online',
    th: 'ดาวน์โหลดอัตโนมัติเมื่อออนไลน์',
    'zh-CN': '联网时自动下载',
    'zh-TW': '連網時自動下載',
  },
  autoHint: {
    vi: 'Mỗi 6 giờ: các lớp đang bật, quanh tàu (hoặc vùng chuyến đi gần nhất), hôm nay và 2 ngày tới.',
    en: 'Every 6 hours: the layers that are on, around the boat (or the last trip area), today and the next 2 days.',
    th: 'ทุก 6 ชั่วโมง: ชั้นข้อมูลที่เปิดอยู่ รอบเรือ (หรือพื้นที่การออกเรือครั้งล่าสุด) วันนี้และอีก 2 วันข้างหน้า',
    'zh-CN': '每 6 小时：已开启的图层，船只周围（或上次出海区域），今天及之后 2 天。',
    'zh-TW': '每 6 小時：已開啟的圖層，船隻周圍（或上次出海區域），今天及之後 2 天。',
  },
  keep: {
    vi: 'Dữ liệu giữ 10 ngày. Khi mất mạng, bản đồ tự dùng dữ liệu đã lưu.',
    en: 'Data is kept for 10 days. Without a network, the map uses it by itself.',
    th: 'ข้อมูลจะเก็บไว้ 10 วัน เมื่อไม่มีเครือข่าย แผนที่จะใช้ข้อมูลนี้เอง',
    'zh-CN': '数据保存 10 天。没有网络时，地图会自动使用这些数据。',
    'zh-TW': '資料保存 10 天。沒有網路時，地圖會自動使用這些資料。',
  },
} satisfies Record<string, Texts>;

// The name of the way a layer is drawn, as the Ocean panel writes it.
export function presentationName(presentation: string, language: Language): string {
  return OCEAN_TEXTS[language][presentationNameKey(presentation)];
}

export type TripTextKey = keyof typeof TRIP_TEXTS;
export type TripText = (key: TripTextKey, values?: Record<string, string | number>) => string;

const NUMBER_LOCALES: Record<Language, string> = {
  vi: 'vi-VN',
  en: 'en-GB',
  th: 'th-TH',
  'zh-CN': 'zh-CN',
  'zh-TW': 'zh-TW',
};

export function tripText(language: Language): TripText {
  return (key, values = {}) => fillPlaceholders(pickText(TRIP_TEXTS[key], language), values, language);
}

export function useTripText(): { text: TripText; language: Language } {
  const language = useLanguage();
  return { text: tripText(language), language };
}

// Megabytes of 1 000 000 bytes: one decimal below 10, none from 10 up.
export function formatSize(bytes: number, language: Language): string {
  const mb = Math.max(0, bytes) / 1_000_000;
  const decimals = mb > 0 && mb < 10 ? 1 : 0;
  const number = new Intl.NumberFormat(NUMBER_LOCALES[language], {
    minimumFractionDigits: decimals,
    maximumFractionDigits: decimals,
  }).format(mb);
  return `${number} MB`;
}

// "DD/MM" each; more than three days as the first and the last.
export function formatDays(days: readonly string[], language: Language): string {
  const short = days.map((day) => `${day.slice(8, 10)}/${day.slice(5, 7)}`);
  return short.length > 3 ? `${short[0]} – ${short[short.length - 1]}` : joinList(short, language);
}

export function formatWhen(ms: number, language: Language): string {
  return new Intl.DateTimeFormat(NUMBER_LOCALES[language], {
    day: '2-digit',
    month: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
  }).format(new Date(ms));
}

export const dayChoiceText = (text: TripText, n: number) =>
  n === 1 ? text('dayToday') : text('dayMany', { n });
