// The weather point drawer's own words in five languages.
import { useLanguage } from '../../../i18n/LocaleProvider';
import { type Language, pickText, type Texts } from '../../../i18n/locale';

const t = (en: string, vi: string, th: string, zhCN: string, zhTW: string): Texts => ({
  en,
  vi,
  th,
  'zh-CN': zhCN,
  'zh-TW': zhTW,
});

export const POINT_TEXTS = {
  alertsTitle: t(
    'Active alerts within 50 miles',
    'Cảnh báo đang hiệu lực trong bán kính 50 dặm',
    'ประกาศเตือนภัยที่มีผลในรัศมี 50 ไมล์',
    '50 英里内的有效预警',
    '50 英里內的有效警報',
  ),
  threatsTitle: t(
    'Storm threats within 50 miles',
    'Nguy cơ dông bão trong bán kính 50 dặm',
    'ภัยจากพายุในรัศมี 50 ไมล์',
    '50 英里内的风暴威胁',
    '50 英里內的風暴威脅',
  ),
  impactsTitle: t(
    'Weather impacts',
    'Ảnh hưởng của thời tiết',
    'ผลกระทบจากสภาพอากาศ',
    '天气影响',
    '天氣影響',
  ),
  conditionsTitle: t('Conditions', 'Thời tiết hiện tại', 'สภาพอากาศปัจจุบัน', '当前天气', '目前天氣'),
  forecastTitle: t('Forecast', 'Dự báo', 'พยากรณ์อากาศ', '预报', '預報'),
  loading: t('Loading…', 'Đang tải…', 'กำลังโหลด…', '正在载入…', '正在載入…'),
  failed: t(
    'Could not load this part.',
    'Không tải được phần này.',
    'โหลดส่วนนี้ไม่ได้',
    '这部分无法载入。',
    '這部分無法載入。',
  ),
  retry: t('Retry', 'Thử lại', 'ลองอีกครั้ง', '重试', '重試'),
  alertsNone: t(
    'No active alerts nearby.',
    'Không có cảnh báo nào quanh đây.',
    'ไม่มีประกาศเตือนภัยในบริเวณนี้',
    '附近没有有效预警。',
    '附近沒有有效警報。',
  ),
  threatsNone: t(
    'No storms expected nearby.',
    'Không có dông bão quanh đây.',
    'ไม่มีพายุในบริเวณนี้',
    '附近没有风暴。',
    '附近沒有風暴。',
  ),
  conditionsNone: t(
    'No observations for this point.',
    'Chưa có số liệu quan trắc cho điểm này.',
    'ไม่มีข้อมูลตรวจวัดสำหรับจุดนี้',
    '此处没有观测数据。',
    '此處沒有觀測資料。',
  ),
  forecastNone: t(
    'No forecast for this point.',
    'Chưa có dự báo cho điểm này.',
    'ไม่มีพยากรณ์สำหรับจุดนี้',
    '此处没有预报。',
    '此處沒有預報。',
  ),
  until: t('until {end}', 'đến {end}', 'ถึง {end}', '至 {end}', '至 {end}'),
  fromUntil: t(
    'from {start} until {end}',
    'từ {start} đến {end}',
    'ตั้งแต่ {start} ถึง {end}',
    '{start} 至 {end}',
    '{start} 至 {end}',
  ),
  severity: t('Severity {value}', 'Mức {value}', 'ระดับ {value}', '严重程度 {value}', '嚴重程度 {value}'),
  observed: t(
    'Observed {time}',
    'Quan trắc lúc {time}',
    'ตรวจวัดเมื่อ {time}',
    '观测时间 {time}',
    '觀測時間 {time}',
  ),
  temperature: t('Temperature', 'Nhiệt độ', 'อุณหภูมิ', '气温', '氣溫'),
  wind: t('Wind', 'Gió', 'ลม', '风', '風'),
  gusts: t('Gusts', 'Gió giật', 'ลมกระโชก', '阵风', '陣風'),
  calm: t('Calm', 'Lặng gió', 'ลมสงบ', '无风', '無風'),
  dewpoint: t('Dew point', 'Điểm sương', 'จุดน้ำค้าง', '露点', '露點'),
  humidity: t('Humidity', 'Độ ẩm', 'ความชื้น', '湿度', '濕度'),
  pressure: t('Pressure', 'Áp suất', 'ความกดอากาศ', '气压', '氣壓'),
  visibility: t('Visibility', 'Tầm nhìn xa', 'ทัศนวิสัย', '能见度', '能見度'),
  sky: t('Cloud cover', 'Mây che phủ', 'เมฆปกคลุม', '云量', '雲量'),
  precip: t('Precipitation', 'Lượng mưa', 'ปริมาณฝน', '降水量', '降水量'),
  noValue: t('—', '—', '—', '—', '—'),
} satisfies Record<string, Texts>;

export type PointTextKey = keyof typeof POINT_TEXTS;

export function pointWords(
  language: Language,
): (key: PointTextKey, values?: Record<string, string>) => string {
  return (key, values = {}) =>
    pickText(POINT_TEXTS[key], language).replace(
      /\{(\w+)\}/g,
      (whole, name: string) => values[name] ?? whole,
    );
}

export function usePointText() {
  return pointWords(useLanguage());
}
