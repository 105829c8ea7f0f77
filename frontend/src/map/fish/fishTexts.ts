// The fish group's and the habitat legend's own words in five languages.
import type { Texts } from '../../i18n/locale';

export const FISH_TEXTS = {
  notInRegion: {
    vi: 'Không có ở vùng này',
    en: 'Not in region',
    th: 'ไม่พบในพื้นที่',
    'zh-CN': '本区没有',
    'zh-TW': '本區沒有',
  },
  notInGulf: {
    vi: 'Không có ở vịnh Thái Lan (loài đại dương)',
    en: 'Not present in the Gulf of Thailand (oceanic species)',
    th: 'ไม่พบในอ่าวไทย (ชนิดที่อาศัยในทะเลเปิด/มหาสมุทร)',
    'zh-CN': '不出现在泰国湾（大洋性鱼种）',
    'zh-TW': '不出現在泰國灣（大洋性魚種）',
  },
  title: {
    vi: 'Mức phù hợp sinh cảnh',
    en: 'Habitat suitability',
    th: 'ความเหมาะสมของถิ่นอาศัย',
    'zh-CN': '栖息地适宜度',
    'zh-TW': '棲地適宜度',
  },
  disclaimer: {
    vi: 'Ước tính từ dữ liệu vệ tinh và mô hình hải dương; chỉ để tham khảo, không bảo đảm sản lượng.',
    en: 'Estimated from satellite and ocean-model data; for reference only, catches are not guaranteed.',
    th: 'ประเมินจากข้อมูลดาวเทียมและแบบจำลองมหาสมุทร ใช้เพื่ออ้างอิงเท่านั้น ไม่รับประกันผลการจับปลา',
    'zh-CN': '根据卫星和海洋模型数据估算；仅供参考，不保证渔获。',
    'zh-TW': '依據衛星與海洋模式資料估算；僅供參考，不保證漁獲。',
  },
  opacity: { vi: 'Độ đậm', en: 'Opacity', th: 'ความทึบ', 'zh-CN': '不透明度', 'zh-TW': '不透明度' },
  settings: {
    vi: 'Cài đặt lớp',
    en: 'Layer settings',
    th: 'ตั้งค่าชั้นข้อมูล',
    'zh-CN': '图层设置',
    'zh-TW': '圖層設定',
  },
  settingsInactive: {
    vi: 'Bật loài này để thay đổi cài đặt',
    en: 'Turn this species on to change settings',
    th: 'เปิดชนิดนี้ก่อนเพื่อเปลี่ยนการตั้งค่า',
    'zh-CN': '开启此鱼种后才能更改设置',
    'zh-TW': '開啟此魚種後才能變更設定',
  },
  legendTitleGrid: {
    vi: 'v2: mức phù hợp sinh cảnh (lưới)',
    en: 'v2: habitat suitability (grid)',
    th: 'v2: ความเหมาะสมของถิ่นอาศัย (กริด)',
    'zh-CN': 'v2：栖息地适宜度（网格）',
    'zh-TW': 'v2：棲地適宜度（網格）',
  },
  legendTitleZones: {
    vi: 'v1: vùng sinh cảnh tốt',
    en: 'v1: good-habitat zones',
    th: 'v1: เขตถิ่นอาศัยที่ดี',
    'zh-CN': 'v1：优良栖息区',
    'zh-TW': 'v1：優良棲息區',
  },
  // The zones drawn are an earlier day's latest: today's could not be had yet.
  zonesDay: {
    vi: '{species}: vùng của ngày {day}',
    en: '{species}: zones from {day}',
    th: '{species}: เขตของวัน{day}',
    'zh-CN': '{species}：{day}的区域',
    'zh-TW': '{species}：{day}的區域',
  },
  unit: { vi: 'điểm', en: 'score', th: 'คะแนน', 'zh-CN': '评分', 'zh-TW': '評分' },
  low: { vi: 'Thấp', en: 'Low', th: 'ต่ำ', 'zh-CN': '低', 'zh-TW': '低' },
  high: { vi: 'Cao', en: 'High', th: 'สูง', 'zh-CN': '高', 'zh-TW': '高' },
  topBand: {
    vi: 'Vùng điểm cao nhất',
    en: 'Highest-scoring area',
    th: 'พื้นที่คะแนนสูงสุด',
    'zh-CN': '最高评分区域',
    'zh-TW': '最高評分區域',
  },
  note: {
    vi: 'Mức nước phù hợp với loài, không phải xác suất gặp cá.',
    en: 'How well the water suits the species, not the probability of finding fish.',
    th: 'บอกว่าน้ำเหมาะกับชนิดปลานี้เพียงใด ไม่ใช่โอกาสที่จะพบปลา',
    'zh-CN': '表示水体对该鱼种的适宜程度，而非发现鱼群的概率。',
    'zh-TW': '表示水體對該魚種的適宜程度，而非發現魚群的機率。',
  },
} satisfies Record<string, Texts>;

export type FishTextKey = keyof typeof FISH_TEXTS;
