// The assistant chat's own words in five languages. Placeholders are written {name}.
import { useLanguage } from '../i18n/LocaleProvider';
import { fillPlaceholders, pickText, type Language, type Texts } from '../i18n/locale';
import { PANEL_TEXTS } from './panelTexts';
import { SPOT_TEXTS } from './spots/spotTexts';

export const ASSISTANT_TEXTS = {
  ...PANEL_TEXTS,
  ...SPOT_TEXTS,
  title: {
    vi: 'Trợ lý Pelora',
    en: 'Pelora Assistant',
    th: 'ผู้ช่วย Pelora',
    'zh-CN': 'Pelora 助手',
    'zh-TW': 'Pelora 助理',
  },
  newChat: {
    vi: 'Cuộc trò chuyện mới',
    en: 'New conversation',
    th: 'เริ่มบทสนทนาใหม่',
    'zh-CN': '新对话',
    'zh-TW': '新對話',
  },
  welcome: {
    vi: 'Hỏi Trợ lý về vị trí tàu, tàu thuyền quanh đây, điều kiện biển, vùng cấm và cách dùng ứng dụng.',
    en: 'Ask the assistant about your vessel’s position, vessels nearby, sea conditions, closures and how to use the app.',
    th: 'ถามผู้ช่วยเรื่องตำแหน่งเรือของคุณ เรือที่อยู่ใกล้เคียง สภาพทะเล เขตห้ามจับปลา และวิธีใช้แอป',
    'zh-CN': '可以向助手询问本船位置、附近船舶、海况、禁渔区以及应用的使用方法。',
    'zh-TW': '可以向助理詢問本船位置、附近船舶、海況、禁漁區以及應用程式的使用方法。',
  },
  placeholder: {
    vi: 'Nhập câu hỏi… (Enter để gửi, Shift+Enter xuống dòng)',
    en: 'Type a question… (Enter sends, Shift+Enter for a new line)',
    th: 'พิมพ์คำถาม… (Enter เพื่อส่ง, Shift+Enter เพื่อขึ้นบรรทัดใหม่)',
    'zh-CN': '输入问题…（Enter 发送，Shift+Enter 换行）',
    'zh-TW': '輸入問題…（Enter 傳送，Shift+Enter 換行）',
  },
  send: { vi: 'Gửi', en: 'Send', th: 'ส่ง', 'zh-CN': '发送', 'zh-TW': '傳送' },
  stop: { vi: 'Dừng', en: 'Stop', th: 'หยุด', 'zh-CN': '停止', 'zh-TW': '停止' },
  answering: {
    vi: 'Trợ lý đang trả lời',
    en: 'The assistant is answering',
    th: 'ผู้ช่วยกำลังตอบ',
    'zh-CN': '助手正在回答',
    'zh-TW': '助理正在回答',
  },
  thinking: { vi: 'Đang suy nghĩ', en: 'Thinking', th: 'กำลังคิด', 'zh-CN': '正在思考', 'zh-TW': '正在思考' },
  thoughtFor: {
    vi: 'Đã suy nghĩ {s} giây',
    en: 'Thought for {s} s',
    th: 'คิดอยู่ {s} วินาที',
    'zh-CN': '思考了 {s} 秒',
    'zh-TW': '思考了 {s} 秒',
  },
  thought: { vi: 'Đã suy nghĩ', en: 'Thought', th: 'คิดแล้ว', 'zh-CN': '已思考', 'zh-TW': '已思考' },
  statusTool: {
    vi: 'Đang dùng công cụ: {tool}',
    en: 'Using a tool: {tool}',
    th: 'กำลังใช้เครื่องมือ: {tool}',
    'zh-CN': '正在使用工具：{tool}',
    'zh-TW': '正在使用工具：{tool}',
  },
  statusWriting: {
    vi: 'Đang viết câu trả lời',
    en: 'Writing the answer',
    th: 'กำลังเขียนคำตอบ',
    'zh-CN': '正在撰写回答',
    'zh-TW': '正在撰寫回答',
  },
  stopped: {
    vi: 'Đã dừng theo yêu cầu của bạn.',
    en: 'Stopped at your request.',
    th: 'หยุดตามที่คุณขอแล้ว',
    'zh-CN': '已按你的要求停止。',
    'zh-TW': '已依你的要求停止。',
  },
  noAnswer: {
    vi: 'Trợ lý không đưa ra câu trả lời.',
    en: 'The assistant gave no answer.',
    th: 'ผู้ช่วยไม่ได้ให้คำตอบ',
    'zh-CN': '助手没有给出回答。',
    'zh-TW': '助理沒有給出回答。',
  },
  you: { vi: 'Bạn', en: 'You', th: 'คุณ', 'zh-CN': '你', 'zh-TW': '你' },
  assistantName: { vi: 'Trợ lý', en: 'Assistant', th: 'ผู้ช่วย', 'zh-CN': '助手', 'zh-TW': '助理' },
  busyWait: {
    vi: 'Trợ lý đang trả lời. Hãy hỏi lại khi câu trả lời xong.',
    en: 'The assistant is still answering. Ask again when the answer is done.',
    th: 'ผู้ช่วยยังตอบอยู่ โปรดถามอีกครั้งเมื่อตอบเสร็จ',
    'zh-CN': '助手仍在回答。回答结束后请再问一次。',
    'zh-TW': '助理仍在回答。回答結束後請再問一次。',
  },
  actionFailed: {
    vi: 'Không thực hiện được',
    en: 'Something went wrong',
    th: 'ดำเนินการไม่สำเร็จ',
    'zh-CN': '操作失败',
    'zh-TW': '操作失敗',
  },
  toolInput: { vi: 'Đầu vào', en: 'Input', th: 'ข้อมูลที่ส่ง', 'zh-CN': '输入', 'zh-TW': '輸入' },
  copy: { vi: 'Sao chép', en: 'Copy', th: 'คัดลอก', 'zh-CN': '复制', 'zh-TW': '複製' },
  copied: { vi: 'Đã chép', en: 'Copied', th: 'คัดลอกแล้ว', 'zh-CN': '已复制', 'zh-TW': '已複製' },
  copyCsv: {
    vi: 'Chép CSV',
    en: 'Copy CSV',
    th: 'คัดลอก CSV',
    'zh-CN': '复制 CSV',
    'zh-TW': '複製 CSV',
  },
  tokens: {
    vi: '{n} token',
    en: '{n, plural, one {# token} other {# tokens}}',
    th: '{n} โทเคน',
    'zh-CN': '{n} 个 token',
    'zh-TW': '{n} 個 token',
  },
  seconds: { vi: '{s} giây', en: '{s} s', th: '{s} วินาที', 'zh-CN': '{s} 秒', 'zh-TW': '{s} 秒' },
  usageDetail: {
    vi: 'Vào {input} · ra {output} · bộ đệm {cache} · suy nghĩ {thinking}',
    en: 'Input {input} · output {output} · cache {cache} · thinking {thinking}',
    th: 'ขาเข้า {input} · ขาออก {output} · แคช {cache} · การคิด {thinking}',
    'zh-CN': '输入 {input} · 输出 {output} · 缓存 {cache} · 思考 {thinking}',
    'zh-TW': '輸入 {input} · 輸出 {output} · 快取 {cache} · 思考 {thinking}',
  },
  chartUnavailable: {
    vi: 'Không vẽ được biểu đồ trên máy này; đây là số liệu dạng CSV.',
    en: 'The chart cannot be drawn here; these are its figures as CSV.',
    th: 'วาดกราฟบนเครื่องนี้ไม่ได้ นี่คือข้อมูลในรูปแบบ CSV',
    'zh-CN': '此处无法绘制图表，以下是 CSV 格式的数据。',
    'zh-TW': '此處無法繪製圖表，以下是 CSV 格式的資料。',
  },
  mapPoints: {
    vi: 'Bản đồ {n} điểm',
    en: 'Map of {n, plural, one {# point} other {# points}}',
    th: 'แผนที่ {n} จุด',
    'zh-CN': '{n} 个点的地图',
    'zh-TW': '{n} 個點的地圖',
  },
  kindOwn: { vi: 'Tàu mình', en: 'Own vessel', th: 'เรือของเรา', 'zh-CN': '本船', 'zh-TW': '本船' },
  kindVessel: { vi: 'Tàu khác', en: 'Vessel', th: 'เรือลำอื่น', 'zh-CN': '其他船舶', 'zh-TW': '其他船舶' },
  kindSpot: { vi: 'Ngư trường', en: 'Fishing spot', th: 'จุดจับปลา', 'zh-CN': '渔点', 'zh-TW': '漁點' },
  kindHotspot: {
    vi: 'Điểm nóng',
    en: 'Hotspot',
    th: 'จุดที่น่าสนใจ',
    'zh-CN': '热点',
    'zh-TW': '熱點',
  },
  kindPoint: { vi: 'Điểm', en: 'Point', th: 'จุด', 'zh-CN': '地点', 'zh-TW': '地點' },
  focusPoint: {
    vi: 'Đưa bản đồ tới điểm này',
    en: 'Move the chart to this point',
    th: 'เลื่อนแผนที่ไปยังจุดนี้',
    'zh-CN': '将地图移到此点',
    'zh-TW': '將地圖移到此點',
  },
  mapNotReady: {
    vi: 'Bản đồ chưa sẵn sàng',
    en: 'The chart is not ready yet',
    th: 'แผนที่ยังไม่พร้อม',
    'zh-CN': '地图尚未就绪',
    'zh-TW': '地圖尚未就緒',
  },
  showOnMapBeyond: {
    vi: 'Điểm nằm ngoài vùng bản đồ; bản đồ đã đi tới sát mép vùng.',
    en: 'The place lies outside the chart’s area; the chart moved as close as it can.',
    th: 'จุดนี้อยู่นอกพื้นที่แผนที่ แผนที่เลื่อนไปใกล้ที่สุดเท่าที่ทำได้',
    'zh-CN': '该地点在地图范围之外，地图已尽量靠近。',
    'zh-TW': '該地點在地圖範圍之外，地圖已盡量靠近。',
  },
  proposalKicker: {
    vi: 'Đề xuất cách xem bản đồ',
    en: 'Suggested map setup',
    th: 'การตั้งค่าแผนที่ที่แนะนำ',
    'zh-CN': '建议的地图设置',
    'zh-TW': '建議的地圖設定',
  },
  proposalApply: { vi: 'Áp dụng', en: 'Apply', th: 'ใช้', 'zh-CN': '应用', 'zh-TW': '套用' },
  proposalView: { vi: 'Xem', en: 'View', th: 'ดู', 'zh-CN': '查看', 'zh-TW': '查看' },
  proposalViewTitle: {
    vi: 'Đưa bản đồ tới nơi được đề xuất',
    en: 'Move the chart to the suggested place',
    th: 'เลื่อนแผนที่ไปยังตำแหน่งที่แนะนำ',
    'zh-CN': '将地图移到建议的位置',
    'zh-TW': '將地圖移到建議的位置',
  },
  weatherLayer: {
    vi: 'Lớp thời tiết',
    en: 'Weather layer',
    th: 'ชั้นข้อมูลสภาพอากาศ',
    'zh-CN': '天气图层',
    'zh-TW': '天氣圖層',
  },
  tool_get_own_vessel_position: {
    vi: 'Xem vị trí tàu mình',
    en: 'Own vessel position',
    th: 'ดูตำแหน่งเรือของเรา',
    'zh-CN': '查看本船位置',
    'zh-TW': '查看本船位置',
  },
  tool_list_nearby_vessels: {
    vi: 'Tìm tàu thuyền gần đây',
    en: 'Vessels nearby',
    th: 'ค้นหาเรือใกล้เคียง',
    'zh-CN': '查找附近船舶',
    'zh-TW': '查找附近船舶',
  },
  tool_get_fishing_conditions: {
    vi: 'Xem điều kiện đánh bắt',
    en: 'Fishing conditions',
    th: 'ดูสภาพการทำประมง',
    'zh-CN': '查看捕捞条件',
    'zh-TW': '查看捕撈條件',
  },
  tool_get_zone_conditions: {
    vi: 'Xem điều kiện trong vùng',
    en: 'Conditions in the zone',
    th: 'ดูสภาพในพื้นที่',
    'zh-CN': '查看区域内条件',
    'zh-TW': '查看區域內條件',
  },
  tool_list_fishing_zones: {
    vi: 'Xem các vùng đã lưu',
    en: 'Saved zones',
    th: 'ดูพื้นที่ที่บันทึกไว้',
    'zh-CN': '查看已保存的区域',
    'zh-TW': '查看已儲存的區域',
  },
  tool_get_fishing_closures: {
    vi: 'Xem vùng cấm khai thác',
    en: 'Fishing closures',
    th: 'ดูเขตห้ามจับปลา',
    'zh-CN': '查看禁渔区',
    'zh-TW': '查看禁漁區',
  },
  tool_save_fishing_spot: {
    vi: 'Lưu ngư trường',
    en: 'Save a fishing spot',
    th: 'บันทึกจุดจับปลา',
    'zh-CN': '保存渔点',
    'zh-TW': '儲存漁點',
  },
  tool_update_fishing_spot: {
    vi: 'Sửa ngư trường',
    en: 'Edit a fishing spot',
    th: 'แก้ไขจุดจับปลา',
    'zh-CN': '修改渔点',
    'zh-TW': '修改漁點',
  },
  tool_delete_fishing_spot: {
    vi: 'Xóa ngư trường',
    en: 'Delete a fishing spot',
    th: 'ลบจุดจับปลา',
    'zh-CN': '删除渔点',
    'zh-TW': '刪除漁點',
  },
  tool_list_fishing_spots: {
    vi: 'Xem sổ ngư trường',
    en: 'Fishing spot book',
    th: 'ดูสมุดจุดจับปลา',
    'zh-CN': '查看渔点簿',
    'zh-TW': '查看漁點簿',
  },
  tool_show_on_map: {
    vi: 'Chỉ trên bản đồ',
    en: 'Show on the map',
    th: 'แสดงบนแผนที่',
    'zh-CN': '在地图上显示',
    'zh-TW': '在地圖上顯示',
  },
  tool_show_chart: {
    vi: 'Vẽ biểu đồ',
    en: 'Draw a chart',
    th: 'วาดกราฟ',
    'zh-CN': '绘制图表',
    'zh-TW': '繪製圖表',
  },
  tool_show_map: {
    vi: 'Vẽ bản đồ nhỏ',
    en: 'Draw a small map',
    th: 'วาดแผนที่ย่อ',
    'zh-CN': '绘制小地图',
    'zh-TW': '繪製小地圖',
  },
  tool_app_guide: {
    vi: 'Tra hướng dẫn sử dụng',
    en: 'User guide',
    th: 'ค้นคู่มือการใช้งาน',
    'zh-CN': '查阅使用指南',
    'zh-TW': '查閱使用指南',
  },
  tool_propose_map_view: {
    vi: 'Đề xuất cách xem bản đồ',
    en: 'Propose a map setup',
    th: 'เสนอการตั้งค่าแผนที่',
    'zh-CN': '建议地图设置',
    'zh-TW': '建議地圖設定',
  },
} satisfies Record<string, Texts>;

export type AssistantTextKey = keyof typeof ASSISTANT_TEXTS;

// The text of `key` with its placeholders filled; a placeholder without a value stays.
export function assistantText(
  key: AssistantTextKey,
  language: Language,
  values: Record<string, string> = {},
): string {
  return fillPlaceholders(pickText(ASSISTANT_TEXTS[key], language), values, language);
}

// A tool's name in the user's words, or the tool's own name when it has none.
export function toolLabel(name: string, language: Language): string {
  const key = `tool_${name}`;
  return key in ASSISTANT_TEXTS ? assistantText(key as AssistantTextKey, language) : name;
}

export function useAssistantText(): (key: AssistantTextKey, values?: Record<string, string>) => string {
  const language = useLanguage();
  return (key, values) => assistantText(key, language, values);
}
