// Built-in translations of the catalog's English layer names and reading hints, for
// languages the map-data host does not write itself.

type Translation = { th: string; zhCN: string; zhTW: string };

export const LAYER_NAMES: Record<string, Translation> = {
  'Water temperature': { th: 'อุณหภูมิน้ำ', zhCN: '水温', zhTW: '水溫' },
  Salinity: { th: 'ความเค็ม', zhCN: '盐度', zhTW: '鹽度' },
  Currents: { th: 'กระแสน้ำ', zhCN: '海流', zhTW: '海流' },
  'Sea surface height (SSH)': {
    th: 'ความสูงผิวน้ำทะเล (SSH)',
    zhCN: '海面高度（SSH）',
    zhTW: '海面高度（SSH）',
  },
  'Sea level anomaly (SLA)': {
    th: 'ความผิดปกติของระดับน้ำทะเล (SLA)',
    zhCN: '海平面异常（SLA）',
    zhTW: '海平面異常（SLA）',
  },
  'FSLE (current fronts)': { th: 'FSLE (แนวรอยต่อกระแสน้ำ)', zhCN: 'FSLE（流锋）', zhTW: 'FSLE（流鋒）' },
  'Seabed depth': { th: 'ความลึกพื้นทะเล', zhCN: '海底深度', zhTW: '海底深度' },
  'Chlorophyll-a': { th: 'คลอโรฟิลล์-เอ', zhCN: '叶绿素a', zhTW: '葉綠素a' },
  'Model chlorophyll (PFT)': {
    th: 'คลอโรฟิลล์จากแบบจำลอง (PFT)',
    zhCN: '模式叶绿素（PFT）',
    zhTW: '模式葉綠素（PFT）',
  },
  'Primary production': { th: 'ผลผลิตปฐมภูมิ', zhCN: '初级生产力', zhTW: '初級生產力' },
  Zooplankton: { th: 'แพลงก์ตอนสัตว์', zhCN: '浮游动物', zhTW: '浮游動物' },
  'Dissolved inorganic carbon (DIC)': {
    th: 'คาร์บอนอนินทรีย์ละลายน้ำ (DIC)',
    zhCN: '溶解无机碳（DIC）',
    zhTW: '溶解無機碳（DIC）',
  },
  'Sea water pH': { th: 'ค่า pH ของน้ำทะเล', zhCN: '海水pH', zhTW: '海水pH' },
  'Surface pCO₂': { th: 'pCO₂ ผิวน้ำ', zhCN: '表层pCO₂', zhTW: '表層pCO₂' },
  'Dissolved iron (Fe)': { th: 'เหล็กละลายน้ำ (Fe)', zhCN: '溶解铁（Fe）', zhTW: '溶解鐵（Fe）' },
  'Light attenuation (Kd)': { th: 'การลดทอนแสง (Kd)', zhCN: '光衰减（Kd）', zhTW: '光衰減（Kd）' },
};

export const HABITAT_PREFIX = 'Habitat suitability: ';
export const HABITAT_PREFIXES: Translation = {
  th: 'ความเหมาะสมของแหล่งอาศัย: ',
  zhCN: '栖息地适宜度：',
  zhTW: '棲息地適宜度：',
};

export const SPECIES_NAMES: Record<string, Translation> = {
  'Bigeye tuna': { th: 'ปลาทูน่าตาโต', zhCN: '大眼金枪鱼', zhTW: '大目鮪' },
  'Yellowfin tuna': { th: 'ปลาทูน่าครีบเหลือง', zhCN: '黄鳍金枪鱼', zhTW: '黃鰭鮪' },
  'Spanish mackerel': { th: 'ปลาอินทรีบั้ง', zhCN: '康氏马鲛', zhTW: '土魠魚' },
  'Oceanic tuna': { th: 'ปลาทูน่ามหาสมุทร', zhCN: '大洋性金枪鱼', zhTW: '大洋性鮪類' },
  Mackerel: { th: 'ปลาทู', zhCN: '鲭鱼', zhTW: '鯖魚' },
  Scad: { th: 'ปลาสีกุน', zhCN: '鲹鱼', zhTW: '鰺魚' },
  'Coastal small pelagic': {
    th: 'ปลาผิวน้ำขนาดเล็กชายฝั่ง',
    zhCN: '近岸小型中上层鱼类',
    zhTW: '近岸小型表層魚類',
  },
  'Small pelagic mix': { th: 'ปลาผิวน้ำขนาดเล็กรวม', zhCN: '小型中上层鱼类混合', zhTW: '小型表層魚類混合' },
  'Pelagic squid': { th: 'หมึกผิวน้ำ', zhCN: '大洋性鱿鱼', zhTW: '大洋性魷魚' },
  'Demersal squid': { th: 'หมึกหน้าดิน', zhCN: '底栖鱿鱼', zhTW: '底棲魷魚' },
};

// The catalog's ten reading hints.
export const HINTS: Record<string, Translation> = {
  'Sharp warm–cold edges (thermal fronts) often gather bait fish and tuna.': {
    th: 'แนวรอยต่อระหว่างน้ำอุ่นกับน้ำเย็น (แนวรอยต่ออุณหภูมิ) มักเป็นที่รวมของปลาเหยื่อและปลาทูน่า',
    zhCN: '冷暖水交界明显处（温度锋）常聚集饵料鱼和金枪鱼。',
    zhTW: '冷暖水交界明顯處（溫度鋒）常聚集餌料魚和鮪魚。',
  },
  'Set the range to the water the target species likes; the footprint shows where it is found.': {
    th: 'ตั้งช่วงค่าให้ตรงกับน้ำที่ปลาเป้าหมายชอบ พื้นที่ที่ระบายสีคือบริเวณที่พบน้ำแบบนั้น',
    zhCN: '把范围设为目标鱼种喜欢的水体；着色区域就是有这种水的地方。',
    zhTW: '把範圍設為目標魚種喜歡的水體；著色區域就是有這種水的地方。',
  },
  'Small eddies stir nutrients up; look along their edges.': {
    th: 'วังน้ำวนขนาดเล็กพาสารอาหารขึ้นมา ให้มองหาตามขอบของมัน',
    zhCN: '小涡旋把营养盐搅上来；沿着涡旋边缘找。',
    zhTW: '小渦旋把營養鹽攪上來；沿著渦旋邊緣找。',
  },
  'Tightly packed sea surface height lines mark strong currents.': {
    th: 'เส้นความสูงผิวน้ำที่อยู่ชิดกันแสดงถึงกระแสน้ำแรง',
    zhCN: '海面高度线越密，海流越强。',
    zhTW: '海面高度線越密，海流越強。',
  },
  'Below the mean: cold water rising (upwelling); above the mean: warm eddies.': {
    th: 'ต่ำกว่าค่าเฉลี่ย: น้ำเย็นลอยขึ้น (น้ำผุด) สูงกว่าค่าเฉลี่ย: วังน้ำวนอุ่น',
    zhCN: '低于平均：冷水上涌（上升流）；高于平均：暖涡。',
    zhTW: '低於平均：冷水上湧（湧升流）；高於平均：暖渦。',
  },
  'Bright filaments are where currents meet and gather food.': {
    th: 'เส้นสายที่สว่างคือที่ที่กระแสน้ำมาบรรจบกันและพาอาหารมารวมกัน',
    zhCN: '明亮的细丝带是海流交汇、聚集饵料的地方。',
    zhTW: '明亮的細絲帶是海流交匯、聚集餌料的地方。',
  },
  'Depth contours show drop-offs and banks where fish hold.': {
    th: 'เส้นชั้นความลึกแสดงขอบลาดชันและตลิ่งใต้น้ำที่ปลามักอยู่',
    zhCN: '等深线显示鱼群停留的陡坡和浅滩。',
    zhTW: '等深線顯示魚群停留的陡坡和淺灘。',
  },
  'Green chlorophyll patches feed small fish; predators follow their edges.': {
    th: 'หย่อมคลอโรฟิลล์สีเขียวเป็นอาหารของปลาเล็ก ปลาผู้ล่ามักตามขอบของหย่อมนั้น',
    zhCN: '绿色的叶绿素斑块养活小鱼；掠食鱼沿着斑块边缘觅食。',
    zhTW: '綠色的葉綠素斑塊養活小魚；掠食魚沿著斑塊邊緣覓食。',
  },
  'Coarse data (about 25 km a cell): read it for the broad picture, not for one spot.': {
    th: 'ข้อมูลหยาบ (ราว 25 กม. ต่อช่อง) ใช้ดูภาพรวม ไม่ใช่ระบุจุด',
    zhCN: '数据较粗（每格约 25 公里）：用来看大势，不用来定一个点。',
    zhTW: '資料較粗（每格約 25 公里）：用來看大勢，不用來定一個點。',
  },
  'A model estimate of suitable water, not a promise of fish.': {
    th: 'เป็นค่าประมาณจากแบบจำลองว่าน้ำเหมาะสม ไม่ได้รับประกันว่าจะมีปลา',
    zhCN: '这是模型对适宜水体的估计，不保证一定有鱼。',
    zhTW: '這是模型對適宜水體的估計，不保證一定有魚。',
  },
};
