// The map view's own words in five languages.
import type { Texts } from '../i18n/locale';

export const MAP_TEXTS = {
  play: { vi: 'Phát', en: 'Play', th: 'เล่น', 'zh-CN': '播放', 'zh-TW': '播放' },
  pause: { vi: 'Tạm dừng', en: 'Pause', th: 'หยุดชั่วคราว', 'zh-CN': '暂停', 'zh-TW': '暫停' },
  dayLabel: {
    vi: 'Ngày dữ liệu hải dương',
    en: 'Ocean data day',
    th: 'วันของข้อมูลมหาสมุทร',
    'zh-CN': '海洋数据的日期',
    'zh-TW': '海洋資料的日期',
  },
  projectionGlobe: {
    vi: 'Phép chiếu: Quả cầu (bấm để chuyển sang 2D)',
    en: 'Projection: Globe (click to switch to 2D)',
    th: 'การฉายแผนที่: ลูกโลก (คลิกเพื่อเปลี่ยนเป็น 2D)',
    'zh-CN': '投影：地球（点击切换为二维）',
    'zh-TW': '投影：地球（點擊切換為二維）',
  },
  projectionFlat: {
    vi: 'Phép chiếu: 2D (bấm để chuyển sang Quả cầu)',
    en: 'Projection: 2D (click to switch to Globe)',
    th: 'การฉายแผนที่: 2D (คลิกเพื่อเปลี่ยนเป็นลูกโลก)',
    'zh-CN': '投影：二维（点击切换为地球）',
    'zh-TW': '投影：二維（點擊切換為地球）',
  },
  inspectorShow: {
    vi: 'Hiện số liệu tại điểm',
    en: 'Show Data Inspector',
    th: 'แสดงข้อมูล ณ จุด',
    'zh-CN': '显示该点数值',
    'zh-TW': '顯示該點數值',
  },
  inspectorHide: {
    vi: 'Ẩn số liệu tại điểm',
    en: 'Hide Data Inspector',
    th: 'ซ่อนข้อมูล ณ จุด',
    'zh-CN': '隐藏该点数值',
    'zh-TW': '隱藏該點數值',
  },
  myLocation: {
    vi: 'Đến vị trí của tôi',
    en: 'Go to my location',
    th: 'ไปยังตำแหน่งของฉัน',
    'zh-CN': '前往我的位置',
    'zh-TW': '前往我的位置',
  },
  polygonOn: {
    vi: 'Bật vẽ vùng',
    en: 'Turn on Polygon',
    th: 'เปิดการวาดรูปหลายเหลี่ยม',
    'zh-CN': '开启多边形',
    'zh-TW': '開啟多邊形',
  },
  polygonOff: {
    vi: 'Tắt vẽ vùng',
    en: 'Turn off Polygon',
    th: 'ปิดการวาดรูปหลายเหลี่ยม',
    'zh-CN': '关闭多边形',
    'zh-TW': '關閉多邊形',
  },
  drawZone: {
    vi: 'Vẽ thêm một vùng',
    en: 'Draw another zone',
    th: 'วาดเขตเพิ่มอีกหนึ่งเขต',
    'zh-CN': '再画一个渔区',
    'zh-TW': '再畫一個漁區',
  },
  deleteZone: {
    vi: 'Xóa vùng đang chọn (phím Delete)',
    en: 'Delete the selected zone (Delete key)',
    th: 'ลบเขตที่เลือก (ปุ่ม Delete)',
    'zh-CN': '删除选中的渔区（Delete 键）',
    'zh-TW': '刪除選取的漁區（Delete 鍵）',
  },
  zones: {
    vi: 'Vùng đánh bắt & trợ lý AI',
    en: 'Fishing zones & AI assistant',
    th: 'เขตทำประมงและผู้ช่วย AI',
    'zh-CN': '渔区与 AI 助手',
    'zh-TW': '漁區與 AI 助理',
  },
  toolbar: {
    vi: 'Công cụ bản đồ',
    en: 'Map tools',
    th: 'เครื่องมือแผนที่',
    'zh-CN': '地图工具',
    'zh-TW': '地圖工具',
  },
  chart: {
    vi: 'Hải đồ',
    en: 'Sea chart',
    th: 'แผนที่ทะเล',
    'zh-CN': '海图',
    'zh-TW': '海圖',
  },
} satisfies Record<string, Texts>;

export type MapTextKey = keyof typeof MAP_TEXTS;
