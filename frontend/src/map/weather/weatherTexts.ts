// The weather layers' own words in five languages.
import type { Texts } from '../../i18n/locale';

export const WEATHER_TEXTS = {
  weatherEngineLoading: {
    vi: 'Đang tải thời tiết…',
    en: 'Loading weather…',
    th: 'กำลังโหลดสภาพอากาศ…',
    'zh-CN': '正在载入天气…',
    'zh-TW': '正在載入天氣…',
  },
  weatherEngineDown: {
    vi: 'Không tải được thời tiết',
    en: 'Weather could not load',
    th: 'โหลดสภาพอากาศไม่ได้',
    'zh-CN': '天气无法载入',
    'zh-TW': '天氣無法載入',
  },
  weatherEngineDownBody: {
    vi: 'Lớp hải dương, loài cá, AIS và nhật ký ngư trường vẫn dùng bình thường. Ứng dụng tự thử lại khi có mạng.',
    en: 'Ocean and fish layers, AIS and the fishing grounds log still work. The app tries again when the link allows.',
    th: 'ชั้นข้อมูลมหาสมุทรและปลา AIS และสมุดบันทึกแหล่งประมงยังใช้งานได้ แอปจะลองใหม่เมื่อการเชื่อมต่อพร้อม',
    'zh-CN': '海洋和鱼种图层、AIS 以及渔场日志仍可使用。连接允许时应用会自动重试。',
    'zh-TW': '海洋與魚種圖層、AIS 以及漁場日誌仍可使用。連線允許時應用程式會自動重試。',
  },
  retry: { vi: 'Thử lại', en: 'Retry', th: 'ลองอีกครั้ง', 'zh-CN': '重试', 'zh-TW': '重試' },
  loadingLayers: {
    vi: 'Đang tải lớp thời tiết…',
    en: 'Loading weather layers…',
    th: 'กำลังโหลดชั้นข้อมูลสภาพอากาศ…',
    'zh-CN': '正在载入天气图层…',
    'zh-TW': '正在載入天氣圖層…',
  },
  pointTitle: {
    vi: 'Thời tiết tại điểm',
    en: 'Weather at this point',
    th: 'สภาพอากาศ ณ จุดนี้',
    'zh-CN': '此处天气',
    'zh-TW': '此處天氣',
  },
  full: { vi: 'Đầy đủ', en: 'Full', th: 'เต็ม', 'zh-CN': '完整', 'zh-TW': '完整' },
  hide: { vi: 'Ẩn', en: 'Hide', th: 'ซ่อน', 'zh-CN': '隐藏', 'zh-TW': '隱藏' },
  details: { vi: ' chi tiết', en: ' Details', th: 'รายละเอียด', 'zh-CN': '详情', 'zh-TW': '詳情' },
  opacity: { vi: 'Độ đậm', en: 'Opacity', th: 'ความทึบ', 'zh-CN': '不透明度', 'zh-TW': '不透明度' },
  timelineOpen: {
    vi: 'Mở dòng thời gian thời tiết',
    en: 'Open the weather timeline',
    th: 'เปิดแถบเวลาสภาพอากาศ',
    'zh-CN': '展开天气时间轴',
    'zh-TW': '展開天氣時間軸',
  },
  timelineClose: {
    vi: 'Thu gọn dòng thời gian',
    en: 'Collapse the timeline',
    th: 'ย่อแถบเวลา',
    'zh-CN': '收起时间轴',
    'zh-TW': '收合時間軸',
  },
  timelineHour: {
    vi: 'Giờ của lớp thời tiết',
    en: 'Weather layers hour',
    th: 'ชั่วโมงของชั้นข้อมูลสภาพอากาศ',
    'zh-CN': '天气图层的时刻',
    'zh-TW': '天氣圖層的時刻',
  },
} satisfies Record<string, Texts>;

export type WeatherTextKey = keyof typeof WEATHER_TEXTS;
