// The words of the preset picker, its dialogs and the suggestion tray, in five languages.
import { fillPlaceholders, pickText, type Language, type Texts } from '../../i18n/locale';

type Table = Record<string, Required<Texts>>;

export const PRESET_NAMES: Record<
  string,
  { name: Required<Texts>; description: Required<Texts>; short: Required<Texts> }
> = {
  'ws-tuna': {
    name: {
      vi: 'Câu cá ngừ đại dương',
      en: 'Ocean tuna',
      th: 'ตกปลาทูน่ามหาสมุทร',
      'zh-CN': '远洋金枪鱼',
      'zh-TW': '遠洋鮪魚',
    },
    description: {
      vi: 'Nhiệt độ biển, rìa diệp lục, xoáy nước, dòng chảy · 2 loài cá ngừ',
      en: 'Sea temperature, chlorophyll edges, eddies, currents · 2 tuna species',
      th: 'อุณหภูมิทะเล ขอบคลอโรฟิลล์ น้ำวน กระแสน้ำ · ปลาทูน่า 2 ชนิด',
      'zh-CN': '海温、叶绿素边缘、涡旋、海流 · 2 种金枪鱼',
      'zh-TW': '海溫、葉綠素邊緣、渦旋、海流 · 2 種鮪魚',
    },
    short: { vi: 'Cá ngừ', en: 'Tuna', th: 'ปลาทูน่า', 'zh-CN': '金枪鱼', 'zh-TW': '鮪魚' },
  },
  'ws-small-pelagic': {
    name: {
      vi: 'Vây cá nổi nhỏ',
      en: 'Small pelagic seine',
      th: 'อวนล้อมปลาผิวน้ำขนาดเล็ก',
      'zh-CN': '小型中上层鱼类围网',
      'zh-TW': '小型中上層魚類圍網',
    },
    description: {
      vi: 'Diệp lục, đường đẳng nhiệt, dòng chảy · cá nổi nhỏ',
      en: 'Chlorophyll, isotherms, currents · small pelagic fish',
      th: 'คลอโรฟิลล์ เส้นอุณหภูมิเท่า กระแสน้ำ · ปลาผิวน้ำขนาดเล็ก',
      'zh-CN': '叶绿素、等温线、海流 · 小型中上层鱼类',
      'zh-TW': '葉綠素、等溫線、海流 · 小型中上層魚類',
    },
    short: {
      vi: 'Cá nổi nhỏ',
      en: 'Small pelagics',
      th: 'ปลาผิวน้ำเล็ก',
      'zh-CN': '小型鱼群',
      'zh-TW': '小型魚群',
    },
  },
  'ws-squid': {
    name: {
      vi: 'Câu mực đêm',
      en: 'Night squid',
      th: 'ตกหมึกกลางคืน',
      'zh-CN': '夜间钓鱿',
      'zh-TW': '夜間釣魷',
    },
    description: {
      vi: 'Diệp lục, front nhiệt · mực',
      en: 'Chlorophyll, thermal fronts · squid',
      th: 'คลอโรฟิลล์ แนวอุณหภูมิ · หมึก',
      'zh-CN': '叶绿素、温度锋 · 鱿鱼',
      'zh-TW': '葉綠素、溫度鋒 · 魷魚',
    },
    short: { vi: 'Mực đêm', en: 'Night squid', th: 'หมึกกลางคืน', 'zh-CN': '夜鱿', 'zh-TW': '夜魷' },
  },
  'ws-weather': {
    name: {
      vi: 'An toàn thời tiết',
      en: 'Weather safety',
      th: 'ความปลอดภัยด้านสภาพอากาศ',
      'zh-CN': '天气安全',
      'zh-TW': '天氣安全',
    },
    description: {
      vi: 'Sóng, dòng chảy, gió giật, radar mưa',
      en: 'Waves, currents, wind gusts, rain radar',
      th: 'คลื่น กระแสน้ำ ลมกระโชก เรดาร์ฝน',
      'zh-CN': '海浪、海流、阵风、降雨雷达',
      'zh-TW': '海浪、海流、陣風、降雨雷達',
    },
    short: { vi: 'Thời tiết', en: 'Weather', th: 'สภาพอากาศ', 'zh-CN': '天气', 'zh-TW': '天氣' },
  },
  'ws-boundaries': {
    name: {
      vi: 'Ranh giới và vùng cấm',
      en: 'Boundaries and closures',
      th: 'เขตแดนและเขตห้ามทำประมง',
      'zh-CN': '边界与禁渔区',
      'zh-TW': '邊界與禁漁區',
    },
    description: {
      vi: 'Vùng cấm khai thác, ranh giới biển, đường đẳng sâu',
      en: 'Fishing closures, sea boundaries, depth contours',
      th: 'เขตห้ามทำประมง เขตแดนทางทะเล เส้นชั้นความลึก',
      'zh-CN': '禁渔区、海上边界、等深线',
      'zh-TW': '禁漁區、海上邊界、等深線',
    },
    short: { vi: 'Vùng cấm', en: 'Closures', th: 'เขตห้าม', 'zh-CN': '禁渔', 'zh-TW': '禁漁' },
  },
};

export const PRESET_TEXTS = {
  presets: { vi: 'Bộ mẫu', en: 'Presets', th: 'ชุดตั้งค่า', 'zh-CN': '预设', 'zh-TW': '組合' },
  presetsHint: {
    vi: 'Lớp, loài cá và cách bày màn hình',
    en: 'Layers, fish species and screen layout',
    th: 'ชั้นข้อมูล ชนิดปลา และการจัดหน้าจอ',
    'zh-CN': '图层、鱼种和屏幕布局',
    'zh-TW': '圖層、魚種和螢幕版面',
  },
  noPreset: {
    vi: 'Chưa chọn bộ mẫu',
    en: 'No preset',
    th: 'ยังไม่เลือกชุดตั้งค่า',
    'zh-CN': '未选预设',
    'zh-TW': '未選組合',
  },
  edited: { vi: 'đã sửa', en: 'edited', th: 'แก้ไขแล้ว', 'zh-CN': '已修改', 'zh-TW': '已修改' },
  counts: {
    vi: '{layers} lớp · {species} loài',
    en: '{layers, plural, one {# layer} other {# layers}} · {species} species',
    th: '{layers} ชั้น · {species} ชนิด',
    'zh-CN': '{layers} 个图层 · {species} 种',
    'zh-TW': '{layers} 個圖層 · {species} 種',
  },
  customise: { vi: 'Tùy chỉnh', en: 'Customise', th: 'ปรับแต่ง', 'zh-CN': '自定义', 'zh-TW': '自訂' },
  forYou: {
    vi: 'Gợi ý cho bạn',
    en: 'Suggested for you',
    th: 'แนะนำสำหรับคุณ',
    'zh-CN': '为你推荐',
    'zh-TW': '為你推薦',
  },
  builtIn: { vi: 'Có sẵn', en: 'Built-in', th: 'มีให้ในตัว', 'zh-CN': '内置', 'zh-TW': '內建' },
  seaSets: {
    vi: 'Bộ lớp biển',
    en: 'Sea layer sets',
    th: 'ชุดชั้นข้อมูลทะเล',
    'zh-CN': '海洋图层组',
    'zh-TW': '海洋圖層組',
  },
  yours: { vi: 'Của bạn', en: 'Yours', th: 'ของคุณ', 'zh-CN': '我的', 'zh-TW': '我的' },
  saveCurrent: {
    vi: 'Lưu bố cục hiện tại',
    en: 'Save current setup',
    th: 'บันทึกการตั้งค่าปัจจุบัน',
    'zh-CN': '保存当前设置',
    'zh-TW': '儲存目前設定',
  },
  rename: { vi: 'Đổi tên', en: 'Rename', th: 'เปลี่ยนชื่อ', 'zh-CN': '重命名', 'zh-TW': '重新命名' },
  remove: { vi: 'Xóa', en: 'Delete', th: 'ลบ', 'zh-CN': '删除', 'zh-TW': '刪除' },
  savedMeta: {
    vi: 'Lưu {date} · {n} lớp',
    en: 'Saved {date} · {n, plural, one {# layer} other {# layers}}',
    th: 'บันทึก {date} · {n} ชั้น',
    'zh-CN': '保存于 {date} · {n} 个图层',
    'zh-TW': '儲存於 {date} · {n} 個圖層',
  },
  withLayout: {
    vi: 'kèm bố cục',
    en: 'with layout',
    th: 'พร้อมการจัดหน้าจอ',
    'zh-CN': '含布局',
    'zh-TW': '含版面',
  },
  unavailableSkipped: {
    vi: '{n} mục chưa bật được lúc này.',
    en: '{n, plural, one {# item} other {# items}} could not be turned on now.',
    th: 'เปิด {n} รายการไม่ได้ในตอนนี้',
    'zh-CN': '有 {n} 项暂时无法开启。',
    'zh-TW': '有 {n} 項暫時無法開啟。',
  },
  usePreset: {
    vi: 'Dùng bộ mẫu',
    en: 'Use preset',
    th: 'ใช้ชุดตั้งค่านี้',
    'zh-CN': '使用预设',
    'zh-TW': '使用組合',
  },
  saveTitle: {
    vi: 'Lưu thành bộ mẫu',
    en: 'Save as preset',
    th: 'บันทึกเป็นชุดตั้งค่า',
    'zh-CN': '保存为预设',
    'zh-TW': '儲存為組合',
  },
  renameTitle: {
    vi: 'Đổi tên bộ mẫu',
    en: 'Rename preset',
    th: 'เปลี่ยนชื่อชุดตั้งค่า',
    'zh-CN': '重命名预设',
    'zh-TW': '重新命名組合',
  },
  nameLabel: {
    vi: 'Tên bộ mẫu',
    en: 'Preset name',
    th: 'ชื่อชุดตั้งค่า',
    'zh-CN': '预设名称',
    'zh-TW': '組合名稱',
  },
  nameDefault: {
    vi: 'Bộ mẫu của tôi {n}',
    en: 'My preset {n}',
    th: 'ชุดตั้งค่าของฉัน {n}',
    'zh-CN': '我的预设 {n}',
    'zh-TW': '我的組合 {n}',
  },
  includeLayout: {
    vi: 'Lưu cả cách bày màn hình',
    en: 'Include the screen layout',
    th: 'รวมการจัดหน้าจอด้วย',
    'zh-CN': '同时保存屏幕布局',
    'zh-TW': '同時儲存螢幕版面',
  },
  saveSummary: {
    vi: '{s} lớp biển · {f} loài',
    en: '{s, plural, one {# sea layer} other {# sea layers}} · {f} species',
    th: 'ชั้นข้อมูลทะเล {s} ชั้น · {f} ชนิด',
    'zh-CN': '{s} 个海洋图层 · {f} 种',
    'zh-TW': '{s} 個海洋圖層 · {f} 種',
  },
  saveSummaryWeather: {
    vi: ' · {w} lớp thời tiết',
    en: ' · {w, plural, one {# weather layer} other {# weather layers}}',
    th: ' · ชั้นสภาพอากาศ {w} ชั้น',
    'zh-CN': ' · {w} 个天气图层',
    'zh-TW': ' · {w} 個天氣圖層',
  },
  cancel: { vi: 'Hủy', en: 'Cancel', th: 'ยกเลิก', 'zh-CN': '取消', 'zh-TW': '取消' },
  save: { vi: 'Lưu', en: 'Save', th: 'บันทึก', 'zh-CN': '保存', 'zh-TW': '儲存' },
  saved: {
    vi: 'Đã lưu “{name}”.',
    en: 'Saved “{name}”.',
    th: 'บันทึก “{name}” แล้ว',
    'zh-CN': '已保存“{name}”。',
    'zh-TW': '已儲存「{name}」。',
  },
  renamed: {
    vi: 'Đã đổi tên thành “{name}”.',
    en: 'Renamed to “{name}”.',
    th: 'เปลี่ยนชื่อเป็น “{name}” แล้ว',
    'zh-CN': '已重命名为“{name}”。',
    'zh-TW': '已重新命名為「{name}」。',
  },
  deleteConfirm: {
    vi: 'Xóa bộ mẫu “{name}”?',
    en: 'Delete the preset “{name}”?',
    th: 'ลบชุดตั้งค่า “{name}” หรือไม่',
    'zh-CN': '删除预设“{name}”？',
    'zh-TW': '刪除組合「{name}」？',
  },
  deleteHint: {
    vi: 'Lớp đang bật trên bản đồ vẫn giữ nguyên.',
    en: 'The layers on the map stay as they are.',
    th: 'ชั้นข้อมูลบนแผนที่ยังคงเดิม',
    'zh-CN': '地图上已开启的图层保持不变。',
    'zh-TW': '地圖上已開啟的圖層保持不變。',
  },
  deleted: {
    vi: 'Đã xóa “{name}”.',
    en: 'Deleted “{name}”.',
    th: 'ลบ “{name}” แล้ว',
    'zh-CN': '已删除“{name}”。',
    'zh-TW': '已刪除「{name}」。',
  },
  menuSpeciesBody: {
    vi: 'Bạn đang bật {species}. Bộ mẫu “{preset}” có sẵn các lớp hợp với loài này.',
    en: '{species} is on. The preset “{preset}” has the layers that suit it.',
    th: 'คุณเปิด{species}อยู่ ชุดตั้งค่า “{preset}” มีชั้นข้อมูลที่เหมาะกับชนิดนี้',
    'zh-CN': '你已开启{species}。预设“{preset}”含有适合它的图层。',
    'zh-TW': '你已開啟{species}。組合「{preset}」含有適合牠的圖層。',
  },
  menuFirstRunBody: {
    vi: 'Chọn một bộ mẫu bên dưới để bật đúng lớp và loài cho nghề của bạn.',
    en: 'Pick a preset below to turn on the right layers and species for your fishing.',
    th: 'เลือกชุดตั้งค่าด้านล่างเพื่อเปิดชั้นข้อมูลและชนิดปลาที่เหมาะกับงานประมงของคุณ',
    'zh-CN': '在下方选择一个预设，为你的作业开启合适的图层和鱼种。',
    'zh-TW': '在下方選擇一個組合，為你的作業開啟合適的圖層和魚種。',
  },
  fromAi: {
    vi: 'Gợi ý từ AI',
    en: 'AI suggestion',
    th: 'คำแนะนำจาก AI',
    'zh-CN': 'AI 建议',
    'zh-TW': 'AI 建議',
  },
  tip: { vi: 'Gợi ý', en: 'Tip', th: 'เคล็ดลับ', 'zh-CN': '提示', 'zh-TW': '提示' },
  minimise: {
    vi: 'Thu gọn gợi ý',
    en: 'Minimise suggestions',
    th: 'ย่อคำแนะนำ',
    'zh-CN': '收起建议',
    'zh-TW': '收合建議',
  },
  showSuggestions: {
    vi: 'Hiện gợi ý',
    en: 'Show suggestions',
    th: 'แสดงคำแนะนำ',
    'zh-CN': '显示建议',
    'zh-TW': '顯示建議',
  },
  suggestionCount: {
    vi: '{n} gợi ý',
    en: '{n, plural, one {# suggestion} other {# suggestions}}',
    th: 'คำแนะนำ {n} รายการ',
    'zh-CN': '{n} 条建议',
    'zh-TW': '{n} 則建議',
  },
  dismiss: { vi: 'Bỏ qua', en: 'Dismiss', th: 'ปิด', 'zh-CN': '忽略', 'zh-TW': '略過' },
  neverAgain: {
    vi: 'Không hỏi lại',
    en: "Don't ask again",
    th: 'ไม่ต้องถามอีก',
    'zh-CN': '不再询问',
    'zh-TW': '不再詢問',
  },
  firstRunTitle: {
    vi: 'Chọn bộ mẫu theo nghề của bạn',
    en: 'Pick a preset for your fishing',
    th: 'เลือกชุดตั้งค่าที่เหมาะกับงานประมงของคุณ',
    'zh-CN': '按你的作业选择预设',
    'zh-TW': '依你的作業選擇組合',
  },
  firstRunBody: {
    vi: 'Một chạm bật đúng lớp biển và loài cá.',
    en: 'One click turns on the right sea layers and fish species.',
    th: 'คลิกเดียวเปิดชั้นข้อมูลทะเลและชนิดปลาที่ใช่',
    'zh-CN': '一键开启合适的海洋图层和鱼种。',
    'zh-TW': '一鍵開啟合適的海洋圖層和魚種。',
  },
  speciesPresetTitle: {
    vi: 'Thêm lớp của bộ mẫu “{preset}”?',
    en: 'Add the layers of “{preset}”?',
    th: 'เพิ่มชั้นข้อมูลของ “{preset}” หรือไม่',
    'zh-CN': '添加“{preset}”的图层？',
    'zh-TW': '加入「{preset}」的圖層？',
  },
  speciesPresetBody: {
    vi: 'Thêm các lớp hay dùng khi tìm {species}. Lớp đang bật vẫn giữ.',
    en: 'Adds the layers used to find {species}. What is on stays on.',
    th: 'เพิ่มชั้นข้อมูลที่ใช้หา{species} ชั้นที่เปิดอยู่ยังเปิดต่อ',
    'zh-CN': '添加寻找{species}常用的图层，已开启的图层保留。',
    'zh-TW': '加入尋找{species}常用的圖層，已開啟的圖層保留。',
  },
  speciesPresetAction: {
    vi: 'Thêm lớp',
    en: 'Add layers',
    th: 'เพิ่มชั้นข้อมูล',
    'zh-CN': '添加图层',
    'zh-TW': '加入圖層',
  },
  wavesTitle: {
    vi: 'Xem sóng ngày {day}',
    en: 'See the waves for {day}',
    th: 'ดูคลื่นวันที่ {day}',
    'zh-CN': '查看 {day} 的海浪',
    'zh-TW': '查看 {day} 的海浪',
  },
  wavesBody: {
    vi: 'Lớp Sóng đang tắt',
    en: 'The waves layer is off',
    th: 'ชั้นคลื่นปิดอยู่',
    'zh-CN': '海浪图层已关闭',
    'zh-TW': '海浪圖層已關閉',
  },
  wavesAction: {
    vi: 'Bật lớp Sóng',
    en: 'Turn on waves',
    th: 'เปิดชั้นคลื่น',
    'zh-CN': '开启海浪',
    'zh-TW': '開啟海浪',
  },
  askAiTitle: {
    vi: 'Hỏi AI: vùng nào hợp {species} tuần này?',
    en: 'Ask the AI: where suits {species} this week?',
    th: 'ถาม AI: สัปดาห์นี้ที่ไหนเหมาะกับ{species}',
    'zh-CN': '问 AI：本周哪里适合{species}？',
    'zh-TW': '問 AI：本週哪裡適合{species}？',
  },
  askAiBody: {
    vi: 'AI xem các lớp đang bật để trả lời.',
    en: 'The AI reads the layers you have on.',
    th: 'AI อ่านชั้นข้อมูลที่คุณเปิดอยู่',
    'zh-CN': 'AI 会参考你已开启的图层。',
    'zh-TW': 'AI 會參考你已開啟的圖層。',
  },
  askAiAction: { vi: 'Hỏi AI', en: 'Ask the AI', th: 'ถาม AI', 'zh-CN': '问 AI', 'zh-TW': '問 AI' },
  askAiQuestion: {
    vi: 'Tuần này vùng nào hợp {species}?',
    en: 'Which areas suit {species} this week?',
    th: 'สัปดาห์นี้พื้นที่ไหนเหมาะกับ{species}',
    'zh-CN': '本周哪些海域适合{species}？',
    'zh-TW': '本週哪些海域適合{species}？',
  },
} satisfies Table;

export type PresetTextKey = keyof typeof PRESET_TEXTS;

export function presetText(
  key: PresetTextKey,
  language: Language,
  values: Record<string, string | number> = {},
): string {
  return fillPlaceholders(pickText(PRESET_TEXTS[key], language), values, language);
}

export function presetDisplayName(id: string, language: Language): string {
  const names = PRESET_NAMES[id];
  return names ? pickText(names.name, language) : id;
}

export function presetDescription(id: string, language: Language): string {
  const names = PRESET_NAMES[id];
  return names ? pickText(names.description, language) : '';
}

export function presetShortName(id: string, language: Language): string {
  const names = PRESET_NAMES[id];
  return names ? pickText(names.short, language) : id;
}

// A species name inside a sentence: lower case in Vietnamese, a lower first letter in
// English except for names that begin with a proper name; other scripts have no case.
export function runningSpeciesName(name: string, language: Language): string {
  if (language === 'vi') return name.toLocaleLowerCase('vi');
  if (language === 'en' && !/^(Spanish|Indo-Pacific)/.test(name))
    return name.charAt(0).toLowerCase() + name.slice(1);
  return name;
}
