// Names of the weather layer codes in the five languages ("map.<code>"), and the few
// names the rail words differently ("map.layerName.<code>"). Families of codes are named
// from their parts: a base name and what the variant adds.
import type { Language } from '../../i18n/locale';

type Words = readonly [en: string, vi: string, th: string, zhCN: string, zhTW: string];
const COLUMN: Record<Language, number> = { en: 0, vi: 1, th: 2, 'zh-CN': 3, 'zh-TW': 4 };

const BASE: Record<string, Words> = {
  'ocean-currents': ['Ocean currents', 'Dòng chảy biển', 'กระแสน้ำในมหาสมุทร', '洋流', '洋流'],
  sst: ['Sea surface temperature', 'Nhiệt độ mặt biển', 'อุณหภูมิผิวน้ำทะเล', '海表温度', '海表溫度'],
  'wave-heights': ['Wave heights', 'Độ cao sóng', 'ความสูงคลื่น', '浪高', '浪高'],
  'wave-periods': ['Wave periods', 'Chu kỳ sóng', 'คาบคลื่น', '波浪周期', '波浪週期'],
  'wave-dir': ['Wave direction', 'Hướng sóng', 'ทิศทางคลื่น', '浪向', '浪向'],
  'swell-heights': ['Swell heights', 'Độ cao sóng lừng', 'ความสูงคลื่นลูกยาว', '涌浪高度', '湧浪高度'],
  'swell-periods': ['Swell periods', 'Chu kỳ sóng lừng', 'คาบคลื่นลูกยาว', '涌浪周期', '湧浪週期'],
  'swell-dir': ['Swell direction', 'Hướng sóng lừng', 'ทิศทางคลื่นลูกยาว', '涌浪方向', '湧浪方向'],
  'tide-heights': ['Tide heights', 'Độ cao thủy triều', 'ความสูงน้ำขึ้นน้ำลง', '潮高', '潮高'],
  'storm-surge': ['Storm surge', 'Nước dâng do bão', 'คลื่นพายุซัดฝั่ง', '风暴潮', '風暴潮'],
  'wind-gusts': ['Wind gusts', 'Gió giật', 'ลมกระโชก', '阵风', '陣風'],
  'wind-speeds': ['Wind speed', 'Tốc độ gió', 'ความเร็วลม', '风速', '風速'],
  'wind-dir': ['Wind direction', 'Hướng gió', 'ทิศทางลม', '风向', '風向'],
  'wind-barbs': ['Wind barbs', 'Ký hiệu gió', 'สัญลักษณ์ลม', '风羽', '風標'],
  'wind-chill': ['Wind chill', 'Nhiệt độ cảm nhận do gió', 'อุณหภูมิลมหนาว', '风寒温度', '風寒溫度'],
  radar: ['Weather radar', 'Radar thời tiết', 'เรดาร์ตรวจอากาศ', '天气雷达', '天氣雷達'],
  satellite: ['Satellite', 'Ảnh vệ tinh', 'ภาพดาวเทียม', '卫星云图', '衛星雲圖'],
  'satellite-geocolor': ['Satellite colour', 'Ảnh vệ tinh màu', 'ภาพดาวเทียมสี', '卫星彩色图', '衛星彩色圖'],
  'satellite-visible': [
    'Visible satellite',
    'Vệ tinh ánh sáng khả kiến',
    'ดาวเทียมช่วงแสงที่มองเห็น',
    '可见光卫星云图',
    '可見光衛星雲圖',
  ],
  'satellite-infrared-color': [
    'Infrared satellite',
    'Vệ tinh hồng ngoại',
    'ดาวเทียมอินฟราเรด',
    '红外卫星云图',
    '紅外線衛星雲圖',
  ],
  'satellite-water-vapor': [
    'Water vapour satellite',
    'Vệ tinh hơi nước',
    'ดาวเทียมไอน้ำ',
    '水汽卫星云图',
    '水氣衛星雲圖',
  ],
  'cloud-cover': ['Cloud cover', 'Độ che phủ mây', 'ปริมาณเมฆ', '云量', '雲量'],
  precip: ['Precipitation', 'Lượng mưa', 'หยาดน้ำฟ้า', '降水', '降水'],
  'precip-rate': ['Precipitation rate', 'Cường độ mưa', 'อัตราหยาดน้ำฟ้า', '降水强度', '降水強度'],
  'precip-accum': ['Accumulated precipitation', 'Lượng mưa tích lũy', 'หยาดน้ำฟ้าสะสม', '累计降水', '累積降水'],
  weather: ['Weather type', 'Loại thời tiết', 'ประเภทสภาพอากาศ', '天气类型', '天氣類型'],
  snow: ['Snow', 'Tuyết', 'หิมะ', '降雪', '降雪'],
  'snow-depth': ['Snow depth', 'Độ dày tuyết', 'ความลึกหิมะ', '积雪深度', '積雪深度'],
  'snow-accum': ['Accumulated snow', 'Tuyết tích lũy', 'หิมะสะสม', '累计降雪', '累積降雪'],
  sleet: ['Sleet', 'Mưa tuyết', 'ฝนปนหิมะ', '雨夹雪', '雨夾雪'],
  'sleet-accum': ['Accumulated sleet', 'Mưa tuyết tích lũy', 'ฝนปนหิมะสะสม', '累计雨夹雪', '累積雨夾雪'],
  ice: ['Freezing rain', 'Mưa băng', 'ฝนเยือกแข็ง', '冻雨', '凍雨'],
  'ice-accum': ['Accumulated ice', 'Băng tích lũy', 'น้ำแข็งสะสม', '累计积冰', '累積積冰'],
  temperatures: ['Air temperature', 'Nhiệt độ không khí', 'อุณหภูมิอากาศ', '气温', '氣溫'],
  'dew-points': ['Dew point', 'Điểm sương', 'จุดน้ำค้าง', '露点', '露點'],
  humidity: ['Humidity', 'Độ ẩm', 'ความชื้น', '湿度', '濕度'],
  'feels-like': ['Feels like', 'Nhiệt độ cảm nhận', 'อุณหภูมิที่รู้สึก', '体感温度', '體感溫度'],
  'heat-index': ['Heat index', 'Chỉ số nóng bức', 'ดัชนีความร้อน', '酷热指数', '酷熱指數'],
  'temperatures-max': ['Highest temperature', 'Nhiệt độ cao nhất', 'อุณหภูมิสูงสุด', '最高气温', '最高氣溫'],
  'temperatures-min': ['Lowest temperature', 'Nhiệt độ thấp nhất', 'อุณหภูมิต่ำสุด', '最低气温', '最低氣溫'],
  'temperatures-24hr-change': [
    'Temperature change in 24 h',
    'Biến đổi nhiệt độ 24 giờ',
    'การเปลี่ยนแปลงอุณหภูมิ 24 ชม.',
    '24 小时气温变化',
    '24 小時氣溫變化',
  ],
  'temperatures-1hr-change': [
    'Temperature change in 1 h',
    'Biến đổi nhiệt độ 1 giờ',
    'การเปลี่ยนแปลงอุณหภูมิ 1 ชม.',
    '1 小时气温变化',
    '1 小時氣溫變化',
  ],
  'pressure-msl': [
    'Sea-level pressure',
    'Khí áp mực nước biển',
    'ความกดอากาศระดับน้ำทะเล',
    '海平面气压',
    '海平面氣壓',
  ],
  'tropical-cyclones': ['Tropical cyclones', 'Bão nhiệt đới', 'พายุหมุนเขตร้อน', '热带气旋', '熱帶氣旋'],
  alerts: ['Weather alerts', 'Cảnh báo thời tiết', 'คำเตือนสภาพอากาศ', '天气预警', '天氣警報'],
  'alerts-short-fuse': ['Short-notice alerts', 'Cảnh báo khẩn', 'คำเตือนเร่งด่วน', '短时预警', '短時警報'],
  'lightning-strikes': ['Lightning strikes', 'Sét đánh', 'ฟ้าผ่า', '雷击', '雷擊'],
  'lightning-flash': ['Lightning flashes', 'Chớp sét', 'แสงฟ้าแลบ', '闪电', '閃電'],
  'lightning-all': ['All lightning', 'Mọi tia sét', 'ฟ้าแลบทั้งหมด', '全部闪电', '全部閃電'],
  'lightning-density': ['Lightning density', 'Mật độ sét', 'ความหนาแน่นฟ้าผ่า', '闪电密度', '閃電密度'],
  'lightning-threats': ['Lightning threats', 'Nguy cơ sét', 'ภัยฟ้าผ่า', '雷电威胁', '雷電威脅'],
  stormcells: ['Storm cells', 'Ổ dông', 'เซลล์พายุ', '风暴单体', '風暴胞'],
  stormreports: ['Storm reports', 'Báo cáo dông bão', 'รายงานพายุ', '风暴报告', '風暴報告'],
  'hail-threats': ['Hail threats', 'Nguy cơ mưa đá', 'ภัยลูกเห็บ', '冰雹威胁', '冰雹威脅'],
  'hail-size': ['Hail size', 'Kích thước mưa đá', 'ขนาดลูกเห็บ', '冰雹大小', '冰雹大小'],
  'hail-severe-probability': [
    'Severe hail probability',
    'Xác suất mưa đá lớn',
    'โอกาสลูกเห็บรุนแรง',
    '强冰雹概率',
    '強冰雹機率',
  ],
  convective: ['Thunderstorm outlook', 'Dự báo dông', 'แนวโน้มพายุฝนฟ้าคะนอง', '雷暴展望', '雷暴展望'],
  fires: ['Fires', 'Cháy rừng', 'ไฟป่า', '火灾', '火災'],
  'fires-obs': ['Observed fires', 'Điểm cháy quan trắc', 'ไฟที่ตรวจพบ', '观测火点', '觀測火點'],
  'fires-outlook': ['Fire outlook', 'Dự báo nguy cơ cháy', 'แนวโน้มไฟป่า', '火险展望', '火險展望'],
  'fires-perimeter': ['Fire perimeters', 'Ranh giới đám cháy', 'ขอบเขตไฟ', '火场范围', '火場範圍'],
  'fires-vpd': [
    'Vapour pressure deficit',
    'Thiếu hụt áp suất hơi nước',
    'ความขาดแคลนความดันไอ',
    '饱和水汽压差',
    '飽和水氣壓差',
  ],
  'drought-monitor': ['Drought', 'Hạn hán', 'ภัยแล้ง', '干旱', '乾旱'],
  earthquakes: ['Earthquakes', 'Động đất', 'แผ่นดินไหว', '地震', '地震'],
  visibility: ['Visibility', 'Tầm nhìn', 'ทัศนวิสัย', '能见度', '能見度'],
  uvi: ['UV index', 'Chỉ số UV', 'ดัชนียูวี', '紫外线指数', '紫外線指數'],
  'river-observations': ['River gauges', 'Trạm đo sông', 'สถานีวัดน้ำในแม่น้ำ', '河流观测', '河川觀測'],
  water: ['Water bodies', 'Mặt nước', 'แหล่งน้ำ', '水体', '水體'],
  'waterway-ocean-boundaries': ['Coastlines', 'Đường bờ biển', 'แนวชายฝั่ง', '海岸线', '海岸線'],
  'waterway-lake-river-boundaries': [
    'Lake and river shores',
    'Bờ hồ và sông',
    'ริมทะเลสาบและแม่น้ำ',
    '湖泊与河流岸线',
    '湖泊與河川岸線',
  ],
  waterways: ['Waterway names', 'Tên sông hồ', 'ชื่อทางน้ำ', '水道名称', '水道名稱'],
  boundaries: ['Country borders', 'Biên giới quốc gia', 'พรมแดนประเทศ', '国界', '國界'],
  'admin-2-boundaries': ['Province borders', 'Ranh giới tỉnh', 'เขตจังหวัด', '省界', '省界'],
  'admin-3-4-boundaries': ['District borders', 'Ranh giới huyện', 'เขตอำเภอ', '县界', '縣界'],
  'admin-5-6-boundaries': ['Local borders', 'Ranh giới xã', 'เขตตำบล', '乡镇界', '鄉鎮界'],
  places: ['Place names', 'Địa danh', 'ชื่อสถานที่', '地名', '地名'],
  'place-city': ['Cities', 'Thành phố', 'เมือง', '城市', '城市'],
  'place-country': ['Countries', 'Quốc gia', 'ประเทศ', '国家', '國家'],
  'place-state': ['Provinces', 'Tỉnh', 'จังหวัด', '省份', '省份'],
  'place-neighborhood': ['Neighbourhoods', 'Khu dân cư', 'ย่านชุมชน', '街区', '街區'],
  roads: ['Roads', 'Đường bộ', 'ถนน', '道路', '道路'],
  'road-motorway': ['Motorways', 'Đường cao tốc', 'ทางด่วน', '高速公路', '高速公路'],
  'road-trunk': ['Trunk roads', 'Quốc lộ', 'ทางหลวงสายหลัก', '干线公路', '幹線公路'],
  'road-primary': ['Main roads', 'Đường chính', 'ถนนสายหลัก', '主要道路', '主要道路'],
  'road-secondary-tertiary': ['Minor roads', 'Đường phụ', 'ถนนสายรอง', '次要道路', '次要道路'],
  'road-street': ['Streets', 'Đường phố', 'ถนนในเมือง', '街道', '街道'],
  'power-plants': ['Power plants', 'Nhà máy điện', 'โรงไฟฟ้า', '发电厂', '發電廠'],
  'power-generators': ['Generators', 'Máy phát điện', 'เครื่องกำเนิดไฟฟ้า', '发电机组', '發電機組'],
  'power-lines': ['Power lines', 'Đường dây điện', 'สายส่งไฟฟ้า', '输电线', '輸電線'],
  'air-quality-index': [
    'Air quality index',
    'Chỉ số chất lượng không khí',
    'ดัชนีคุณภาพอากาศ',
    '空气质量指数',
    '空氣品質指數',
  ],
  'air-quality-health-index': [
    'Air quality health index',
    'Chỉ số sức khỏe không khí',
    'ดัชนีคุณภาพอากาศเพื่อสุขภาพ',
    '空气质量健康指数',
    '空氣品質健康指數',
  ],
};

// What a variant adds to its base name.
const VARIANTS: ReadonlyArray<[suffix: string, words: Words]> = [
  ['-text', ['values', 'số liệu', 'ตัวเลข', '数值', '數值']],
  ['-contour', ['contours', 'đường đẳng trị', 'เส้นชั้นค่า', '等值线', '等值線']],
  ['-max', ['highest', 'cao nhất', 'สูงสุด', '最大值', '最大值']],
  ['-heat', ['heat map', 'bản đồ mật độ', 'แผนที่ความหนาแน่น', '热力图', '熱力圖']],
  ['-icons', ['icons', 'biểu tượng', 'ไอคอน', '图标', '圖示']],
  ['-outline', ['outline', 'đường viền', 'เส้นขอบ', '轮廓', '輪廓']],
  ['-pulse', ['pulse', 'nhấp nháy', 'กะพริบ', '脉冲', '脈衝']],
  ['-accum', ['accumulated', 'tích lũy', 'สะสม', '累计', '累積']],
  ['-points', ['points', 'điểm', 'จุด', '点', '點']],
  ['-polygons', ['areas', 'vùng', 'พื้นที่', '区域', '區域']],
  ['-tracks', ['tracks', 'đường đi', 'เส้นทาง', '路径', '路徑']],
  ['-positions', ['positions', 'vị trí', 'ตำแหน่ง', '位置', '位置']],
  ['-cones', ['cones', 'vùng dự báo', 'กรวยคาดการณ์', '预报锥', '預報錐']],
  ['-names', ['names', 'tên', 'ชื่อ', '名称', '名稱']],
  ['-categories', ['categories', 'mức', 'ระดับ', '等级', '等級']],
  ['-cloud-to-ground', ['cloud to ground', 'mây xuống đất', 'เมฆสู่พื้น', '云地闪', '雲對地閃']],
  ['-intracloud', ['within clouds', 'trong mây', 'ในเมฆ', '云内闪', '雲內閃']],
];

const SWELL_ORDINAL: Record<string, Words> = {
  swell2: ['second swell', 'sóng lừng thứ hai', 'คลื่นลูกยาวชุดที่สอง', '第二涌浪', '第二湧浪'],
  swell3: ['third swell', 'sóng lừng thứ ba', 'คลื่นลูกยาวชุดที่สาม', '第三涌浪', '第三湧浪'],
};

const CYCLONE_PARTS: Record<string, Words> = {
  icons: ['icons', 'biểu tượng', 'ไอคอน', '图标', '圖示'],
  invests: ['areas under watch', 'vùng theo dõi', 'พื้นที่เฝ้าระวัง', '观测扰动区', '觀測擾動區'],
  archive: ['past storms', 'bão đã qua', 'พายุในอดีต', '历史气旋', '歷史氣旋'],
  'forecast-error-cones': ['forecast cones', 'vùng sai số dự báo', 'กรวยคาดการณ์', '预报误差锥', '預報誤差錐'],
  'forecast-lines': ['forecast track', 'đường dự báo', 'เส้นทางคาดการณ์', '预报路径', '預報路徑'],
  'forecast-points': ['forecast points', 'điểm dự báo', 'จุดคาดการณ์', '预报点', '預報點'],
  'forecast-point-icons': [
    'forecast point icons',
    'biểu tượng điểm dự báo',
    'ไอคอนจุดคาดการณ์',
    '预报点图标',
    '預報點圖示',
  ],
  positions: ['positions', 'vị trí', 'ตำแหน่ง', '位置', '位置'],
  'position-icons': ['position icons', 'biểu tượng vị trí', 'ไอคอนตำแหน่ง', '位置图标', '位置圖示'],
  'track-lines': ['past track', 'đường đã đi', 'เส้นทางที่ผ่านมา', '历史路径', '歷史路徑'],
  'track-points': ['track points', 'điểm đường đi', 'จุดเส้นทาง', '路径点', '路徑點'],
  'track-point-icons': [
    'track point icons',
    'biểu tượng điểm đường đi',
    'ไอคอนจุดเส้นทาง',
    '路径点图标',
    '路徑點圖示',
  ],
  names: ['names', 'tên bão', 'ชื่อพายุ', '名称', '名稱'],
  interpolated: ['smoothed', 'nội suy', 'ประมาณค่าระหว่างจุด', '插值', '內插'],
};

const POLLUTANTS: Record<string, Words> = {
  pm2p5: ['PM2.5', 'Bụi PM2.5', 'ฝุ่น PM2.5', 'PM2.5', 'PM2.5'],
  pm10: ['PM10', 'Bụi PM10', 'ฝุ่น PM10', 'PM10', 'PM10'],
  o3: ['Ozone', 'Ozon', 'โอโซน', '臭氧', '臭氧'],
  no2: ['Nitrogen dioxide', 'Nitơ điôxít', 'ไนโตรเจนไดออกไซด์', '二氧化氮', '二氧化氮'],
  so2: ['Sulphur dioxide', 'Lưu huỳnh điôxít', 'ซัลเฟอร์ไดออกไซด์', '二氧化硫', '二氧化硫'],
  co: ['Carbon monoxide', 'Cacbon monoxit', 'คาร์บอนมอนอกไซด์', '一氧化碳', '一氧化碳'],
  no: ['Nitric oxide', 'Nitơ monoxit', 'ไนตริกออกไซด์', '一氧化氮', '一氧化氮'],
};

const AQI_SCALES: Record<string, Words> = {
  eaqi: ['European', 'châu Âu', 'ยุโรป', '欧洲', '歐洲'],
  china: ['Chinese', 'Trung Quốc', 'จีน', '中国', '中國'],
  india: ['Indian', 'Ấn Độ', 'อินเดีย', '印度', '印度'],
  'uk-daqi': ['UK', 'Anh', 'สหราชอาณาจักร', '英国', '英國'],
  'uba-daqi': ['German', 'Đức', 'เยอรมนี', '德国', '德國'],
  cai: ['Korean', 'Hàn Quốc', 'เกาหลี', '韩国', '韓國'],
  caqi: ['Common European', 'chung châu Âu', 'มาตรฐานร่วมยุโรป', '欧洲通用', '歐洲通用'],
};

const ROAD_KINDS: Record<string, Words> = {
  summary: ['summary', 'tổng quan', 'ภาพรวม', '概况', '概況'],
  surface: ['road surface', 'mặt đường', 'ผิวถนน', '路面', '路面'],
  'temperature-freeze': ['freezing', 'đóng băng', 'การเยือกแข็ง', '结冰', '結冰'],
  temperature: ['road temperature', 'nhiệt độ mặt đường', 'อุณหภูมิผิวถนน', '路面温度', '路面溫度'],
  'risk-hydroplane': ['aquaplaning risk', 'nguy cơ trượt nước', 'เสี่ยงล้อเหินน้ำ', '水滑风险', '水漂風險'],
  'risk-low-viz-fog': ['fog risk', 'nguy cơ sương mù', 'เสี่ยงหมอก', '雾天风险', '霧天風險'],
  'risk-low-viz-snow': [
    'snow visibility risk',
    'nguy cơ tuyết che tầm nhìn',
    'เสี่ยงหิมะบังทัศนวิสัย',
    '降雪低能见度风险',
    '降雪低能見度風險',
  ],
  'risk-rollover': ['rollover risk', 'nguy cơ lật xe', 'เสี่ยงรถพลิกคว่ำ', '侧翻风险', '翻覆風險'],
};

const ROAD_REGIONS: Record<string, Words> = {
  us: ['United States', 'Hoa Kỳ', 'สหรัฐอเมริกา', '美国', '美國'],
  europe: ['Europe', 'châu Âu', 'ยุโรป', '欧洲', '歐洲'],
  japan: ['Japan', 'Nhật Bản', 'ญี่ปุ่น', '日本', '日本'],
  australia: ['Australia', 'Úc', 'ออสเตรเลีย', '澳大利亚', '澳洲'],
  'new-zealand': ['New Zealand', 'New Zealand', 'นิวซีแลนด์', '新西兰', '紐西蘭'],
};

const ROAD_WEATHER: Words = ['Road weather', 'Thời tiết đường bộ', 'สภาพอากาศบนถนน', '道路天气', '道路天氣'];
const ROAD_FORECAST: Words = [
  'Road weather forecast',
  'Dự báo thời tiết đường bộ',
  'พยากรณ์อากาศบนถนน',
  '道路天气预报',
  '道路天氣預報',
];

// "Base (detail, detail)" in each language's punctuation.
function joined(base: Words, details: Words[]): Words {
  if (!details.length) return base;
  return base.map((word, column) => {
    const parts = details.map((detail) => detail[column]);
    return column >= 3 ? `${word}（${parts.join('，')}）` : `${word} (${parts.join(', ')})`;
  }) as unknown as Words;
}

// The words of a code: its own base name, or the base of its family and its variants.
export function weatherWords(code: string): Words | null {
  if (BASE[code]) return BASE[code];
  const road = /^(f?)road-weather-(.+)-(us|europe|japan|australia|new-zealand)$/.exec(code);
  if (road && ROAD_KINDS[road[2]])
    return joined(road[1] ? ROAD_FORECAST : ROAD_WEATHER, [ROAD_KINDS[road[2]], ROAD_REGIONS[road[3]]]);
  if (code.startsWith('tropical-cyclones-')) {
    const parts = code.slice('tropical-cyclones-'.length);
    const details = Object.entries(CYCLONE_PARTS)
      .filter(([part]) => new RegExp(`(^|-)${part}(-|$)`).test(parts))
      .filter(
        ([part], _, all) =>
          !all.some(([other]) => other !== part && other.includes(part) && parts.includes(other)),
      )
      .map(([, words]) => words);
    return details.length ? joined(BASE['tropical-cyclones'], details) : null;
  }
  const swell = /^(swell2|swell3)-(heights|periods|dir)$/.exec(code);
  if (swell) {
    const kind = BASE[`swell-${swell[2]}`];
    return joined(kind, [SWELL_ORDINAL[swell[1]]]);
  }
  const pollutant = /^air-quality-(pm2p5|pm10|o3|no2|so2|co|no)(-text)?$/.exec(code);
  if (pollutant) return joined(POLLUTANTS[pollutant[1]], pollutant[2] ? [VARIANTS[0][1]] : []);
  const scale = /^air-quality-index-(eaqi|china|india|uk-daqi|uba-daqi|cai|caqi)-(categories|text)$/.exec(
    code,
  );
  if (scale) {
    const variant = VARIANTS.find(([suffix]) => suffix === `-${scale[2]}`)![1];
    return joined(BASE['air-quality-index'], [AQI_SCALES[scale[1]], variant]);
  }
  // A base followed by one or more variants, longest base first.
  const details: Words[] = [];
  let rest = code;
  while (!BASE[rest]) {
    const variant = VARIANTS.find(([suffix]) => rest.endsWith(suffix));
    if (!variant) return null;
    details.unshift(variant[1]);
    rest = rest.slice(0, -variant[0].length);
  }
  return joined(BASE[rest], details);
}

// The rail's own words for a few codes.
const RAIL_NAMES: Record<string, Words> = {
  'lightning-strikes-heat': [
    'Lightning heat map',
    'Bản đồ mật độ sét',
    'แผนที่ความหนาแน่นฟ้าผ่า',
    '雷击热力图',
    '雷擊熱力圖',
  ],
  satellite: [
    'Satellite (infrared)',
    'Vệ tinh (hồng ngoại)',
    'ดาวเทียม (อินฟราเรด)',
    '卫星（红外）',
    '衛星（紅外線）',
  ],
  'satellite-geocolor': [
    'Satellite (true colour)',
    'Vệ tinh (màu thật)',
    'ดาวเทียม (สีจริง)',
    '卫星（真彩色）',
    '衛星（真彩色）',
  ],
  'wave-heights': ['Waves', 'Sóng', 'คลื่น', '海浪', '海浪'],
  'wind-gusts': ['Winds', 'Gió', 'ลม', '风', '風'],
};

// The words of a code in a language, the rail's own words first; null for a code
// without a name.
export function weatherLayerName(code: string, language: Language, forRail = true): string | null {
  const words = (forRail ? RAIL_NAMES[code] : undefined) ?? weatherWords(code);
  return words ? words[COLUMN[language]] : null;
}
