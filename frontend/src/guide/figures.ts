// The pictures of the articles, by article id. The pictures carry no words: numbered
// marks point at what the notes under each picture explain in the reader's language.
import ais from './pictures/ais.svg';
import bao from './pictures/bao.svg';
import boCongCu from './pictures/bo-cong-cu.svg';
import cachTinhDiem from './pictures/cach-tinh-diem.svg';
import docSoLieu from './pictures/doc-so-lieu.svg';
import doCaoMatBien from './pictures/do-cao-mat-bien.svg';
import dongChay from './pictures/dong-chay.svg';
import doSauCauHinh from './pictures/do-sau-cau-hinh.svg';
import gio from './pictures/gio.svg';
import khayGoiY from './pictures/khay-goi-y.svg';
import kieuHienThi from './pictures/kieu-hien-thi.svg';
import lamQuen from './pictures/lam-quen.svg';
import locTuDong from './pictures/loc-tu-dong.svg';
import nhietDoNuoc from './pictures/nhiet-do-nuoc.svg';
import soNguTruong from './pictures/so-ngu-truong.svg';
import song from './pictures/song.svg';
import taiDuLieu from './pictures/tai-du-lieu-chuyen-di.svg';
import thangMau from './pictures/thang-mau.svg';
import thanhThoiGian from './pictures/thanh-thoi-gian.svg';
import tuyChinh from './pictures/tuy-chinh.svg';
import vungCam from './pictures/vung-cam-khai-thac.svg';
import vungDanhBat from './pictures/vung-danh-bat.svg';
import vungXacSuat from './pictures/vung-xac-suat.svg';
import type { GuideFigure, PerLanguage } from './types';

// Texts in the order vi, en, th, zh-CN, zh-TW.
function t(vi: string, en: string, th: string, zhCN: string, zhTW: string): PerLanguage {
  return { vi, en, th, 'zh-CN': zhCN, 'zh-TW': zhTW };
}

function figure(
  src: string,
  width: number,
  height: number,
  alt: PerLanguage,
  caption: PerLanguage,
  notes: PerLanguage[],
) {
  return [{ src, width, height, alt, caption, notes }] satisfies GuideFigure[];
}

export const FIGURES: Record<string, GuideFigure[]> = {
  'lam-quen': figure(
    lamQuen,
    640,
    360,
    t('Sơ đồ màn hình chính', 'Map of the main screen', 'แผนผังหน้าจอหลัก', '主界面示意图', '主畫面示意圖'),
    t(
      'Năm phần của màn hình chính.',
      'The five parts of the main screen.',
      'ห้าส่วนของหน้าจอหลัก',
      '主界面的五个部分。',
      '主畫面的五個部分。',
    ),
    [
      t(
        'Thanh ứng dụng với các thẻ',
        'App bar with the tabs',
        'แถบแอปพร้อมแท็บ',
        '带标签的应用栏',
        '帶分頁的應用程式列',
      ),
      t('Thanh lớp', 'Layer rail', 'แถบชั้นข้อมูล', '图层栏', '圖層列'),
      t('Bản đồ và thanh công cụ', 'Map and toolbar', 'แผนที่และแถบเครื่องมือ', '地图和工具栏', '地圖和工具列'),
      t(
        'Bảng bên phải: lớp đang bật và trợ lý',
        'Right panel: layers that are on, and the assistant',
        'แผงขวา: ชั้นที่เปิดและผู้ช่วย',
        '右侧面板：已开启图层和助手',
        '右側面板：已開啟圖層和助理',
      ),
      t('Thanh trạng thái', 'Status bar', 'แถบสถานะ', '状态栏', '狀態列'),
    ],
  ),
  'tuy-chinh': figure(
    tuyChinh,
    640,
    300,
    t(
      'Bảng tùy chỉnh bên cạnh bản đồ',
      'The customise panel beside the map',
      'แผงปรับแต่งข้างแผนที่',
      '地图旁的自定义面板',
      '地圖旁的自訂面板',
    ),
    t(
      'Bảng tùy chỉnh mở từ thẻ Cấu hình.',
      'The customise panel, opened from the Settings tab.',
      'แผงปรับแต่งที่เปิดจากแท็บตั้งค่า',
      '从设置标签打开的自定义面板。',
      '從設定分頁開啟的自訂面板。',
    ),
    [
      t('Kiểu thanh lớp', 'Layer rail style', 'รูปแบบแถบชั้นข้อมูล', '图层栏样式', '圖層列樣式'),
      t('Mật độ hiển thị', 'Display density', 'ความหนาแน่นการแสดงผล', '显示密度', '顯示密度'),
      t(
        'Mở hoặc thu gọn bảng bên phải',
        'Right panel open or collapsed',
        'เปิดหรือย่อแผงขวา',
        '右侧面板展开或收起',
        '右側面板展開或收合',
      ),
      t(
        'Lưu thành bộ mẫu và Đặt lại',
        'Save as preset, and Reset',
        'บันทึกเป็นชุดตั้งค่า และรีเซ็ต',
        '另存为预设和重置',
        '另存為組合和重設',
      ),
    ],
  ),
  'khay-goi-y': figure(
    khayGoiY,
    640,
    300,
    t(
      'Một thẻ gợi ý ở góc bản đồ',
      'A suggestion card in the map corner',
      'การ์ดคำแนะนำที่มุมแผนที่',
      '地图角落的一张建议卡片',
      '地圖角落的一張建議卡片',
    ),
    t(
      'Một thẻ gợi ý với hai nút.',
      'A suggestion card with two buttons.',
      'การ์ดคำแนะนำที่มีสองปุ่ม',
      '带两个按钮的建议卡片。',
      '帶兩個按鈕的建議卡片。',
    ),
    [
      t('Tiêu đề gợi ý', 'Title of the suggestion', 'หัวข้อคำแนะนำ', '建议标题', '建議標題'),
      t('Bỏ qua thẻ', 'Dismiss the card', 'ปิดการ์ด', '关闭卡片', '關閉卡片'),
      t(
        'Làm theo gợi ý, hoặc để sau',
        'Follow the suggestion, or leave it',
        'ทำตามคำแนะนำ หรือข้ามไป',
        '照做，或暂不处理',
        '照做，或暫不處理',
      ),
    ],
  ),
  'tai-du-lieu-chuyen-di': figure(
    taiDuLieu,
    640,
    360,
    t(
      'Chọn vùng biển và tải dữ liệu',
      'Choosing the sea area and downloading',
      'เลือกพื้นที่ทะเลและดาวน์โหลด',
      '选择海域并下载',
      '選擇海域並下載',
    ),
    t(
      'Khung vùng biển của chuyến đi và hộp tải về.',
      'The trip’s sea area and the download box.',
      'กรอบพื้นที่ทะเลของเที่ยวเรือและกล่องดาวน์โหลด',
      '航次海域选框和下载框。',
      '航次海域選框和下載框。',
    ),
    [
      t(
        'Kéo các góc để chọn vùng',
        'Drag the corners to choose the area',
        'ลากมุมเพื่อเลือกพื้นที่',
        '拖动角点选择海域',
        '拖動角點選擇海域',
      ),
      t(
        'Số ngày cần tải',
        'Number of days to download',
        'จำนวนวันที่จะดาวน์โหลด',
        '要下载的天数',
        '要下載的天數',
      ),
      t('Bắt đầu tải', 'Start download', 'เริ่มดาวน์โหลด', '开始下载', '開始下載'),
      t('Tiến trình tải', 'Download progress', 'ความคืบหน้าการดาวน์โหลด', '下载进度', '下載進度'),
    ],
  ),
  'kieu-hien-thi': figure(
    kieuHienThi,
    640,
    360,
    t(
      'Bốn kiểu vẽ một lớp',
      'Four ways to draw a layer',
      'สี่แบบในการวาดชั้นข้อมูล',
      '图层的四种画法',
      '圖層的四種畫法',
    ),
    t(
      'Cùng một loại số liệu vẽ theo bốn kiểu.',
      'The same kind of data drawn in four styles.',
      'ข้อมูลชนิดเดียวกันวาดสี่แบบ',
      '同一种数据的四种样式。',
      '同一種資料的四種樣式。',
    ),
    [
      t('Màu', 'Colour', 'สี', '颜色', '顏色'),
      t('Đường đồng mức', 'Contours', 'เส้นชั้น', '等值线', '等值線'),
      t('Mũi tên', 'Arrows', 'ลูกศร', '箭头', '箭頭'),
      t('Hạt chuyển động', 'Moving particles', 'อนุภาคเคลื่อนที่', '流动粒子', '流動粒子'),
    ],
  ),
  'thang-mau': figure(
    thangMau,
    640,
    240,
    t(
      'Chú giải với biểu đồ cột',
      'Legend with its histogram',
      'คำอธิบายสัญลักษณ์พร้อมฮิสโตแกรม',
      '带直方图的图例',
      '帶直方圖的圖例',
    ),
    t(
      'Chú giải của một lớp hải dương.',
      'The legend of an ocean layer.',
      'คำอธิบายสัญลักษณ์ของชั้นมหาสมุทร',
      '海洋图层的图例。',
      '海洋圖層的圖例。',
    ),
    [
      t(
        'Kéo hai đầu để thu hẹp khoảng',
        'Drag both ends to narrow the range',
        'ลากปลายทั้งสองเพื่อแคบช่วง',
        '拖动两端缩小范围',
        '拖動兩端縮小範圍',
      ),
      t('Dấu trung vị', 'Median mark', 'เครื่องหมายค่ามัธยฐาน', '中位数标记', '中位數標記'),
      t(
        'Biểu đồ cột: giá trị nào phổ biến',
        'Histogram: which values are common',
        'ฮิสโตแกรม: ค่าที่พบบ่อย',
        '直方图：哪些数值常见',
        '直方圖：哪些數值常見',
      ),
    ],
  ),
  'loc-tu-dong': figure(
    locTuDong,
    640,
    360,
    t(
      'Lọc tìm nước giống một điểm',
      'Filtering for water like one point',
      'กรองหาน้ำที่คล้ายจุดหนึ่ง',
      '筛选与某点相似的水体',
      '篩選與某點相似的水體',
    ),
    t(
      'Menu chuột phải và các vùng nước giống nhau.',
      'The right-click menu and the matching water.',
      'เมนูคลิกขวาและน้ำที่คล้ายกัน',
      '右键菜单和相似的水体。',
      '右鍵選單和相似的水體。',
    ),
    [
      t(
        'Điểm bạn bấm chuột phải',
        'The point you right-clicked',
        'จุดที่คลิกขวา',
        '你右键点击的点',
        '你按右鍵的點',
      ),
      t(
        'Tìm nước giống chỗ này',
        'Find water like this spot',
        'หาน้ำแบบจุดนี้',
        '查找与此处相似的水',
        '尋找與此處相似的水',
      ),
      t(
        'Những nơi nước giống',
        'Places with similar water',
        'ที่ที่มีน้ำคล้ายกัน',
        '水体相似的地方',
        '水體相似的地方',
      ),
    ],
  ),
  'do-sau-cau-hinh': figure(
    doSauCauHinh,
    640,
    300,
    t(
      'Chọn tầng và mặt cắt dọc',
      'Depth choice and vertical profile',
      'เลือกความลึกและโปรไฟล์แนวดิ่ง',
      '选择深度和垂直剖面',
      '選擇深度和垂直剖面',
    ),
    t(
      'Tầng nước chung và mặt cắt dọc tại con trỏ.',
      'The shared depth and the profile under the pointer.',
      'ความลึกร่วมและโปรไฟล์ใต้ตัวชี้',
      '共用深度和鼠标处的剖面。',
      '共用深度和滑鼠處的剖面。',
    ),
    [
      t('Chọn tầng nước', 'Choose the depth', 'เลือกความลึก', '选择深度', '選擇深度'),
      t('Điểm đang xem', 'The point you look at', 'จุดที่กำลังดู', '正在查看的点', '正在查看的點'),
      t(
        'Giá trị từ mặt xuống đáy',
        'Values from the surface to the bottom',
        'ค่าจากผิวถึงพื้น',
        '从表层到海底的数值',
        '從表層到海底的數值',
      ),
      t('Tầng đang chọn', 'The chosen depth', 'ความลึกที่เลือก', '所选深度', '所選深度'),
    ],
  ),
  'nhiet-do-nuoc': figure(
    nhietDoNuoc,
    640,
    360,
    t('Nhiệt độ nước ven bờ', 'Coastal water temperature', 'อุณหภูมิน้ำชายฝั่ง', '近岸水温', '沿岸水溫'),
    t(
      'Ba dấu hiệu nên tìm trên lớp nhiệt độ nước.',
      'Three signs to look for on the temperature layer.',
      'สามสัญญาณที่ควรมองหาบนชั้นอุณหภูมิน้ำ',
      '水温图层上值得寻找的三种迹象。',
      '水溫圖層上值得尋找的三種跡象。',
    ),
    [
      t('Biên nhiệt', 'Temperature front', 'แนวอุณหภูมิ', '温度锋面', '溫度鋒面'),
      t('Nước lạnh trồi lên', 'Cold upwelling', 'น้ำเย็นผุดขึ้น', '冷水上升流', '冷水湧升'),
      t(
        'Lưỡi nước ấm từ cửa sông',
        'Warm tongue from a river mouth',
        'ลิ้นน้ำอุ่นจากปากแม่น้ำ',
        '河口伸出的暖水舌',
        '河口伸出的暖水舌',
      ),
    ],
  ),
  'dong-chay': figure(
    dongChay,
    640,
    360,
    t(
      'Dòng chảy dọc bờ và xoáy',
      'A coastal current and an eddy',
      'กระแสน้ำเลียบฝั่งและกระแสวน',
      '沿岸流和涡旋',
      '沿岸流和渦旋',
    ),
    t(
      'Dòng chảy vẽ bằng mũi tên.',
      'Currents drawn as arrows.',
      'กระแสน้ำที่วาดเป็นลูกศร',
      '以箭头绘制的海流。',
      '以箭頭繪製的海流。',
    ),
    [
      t(
        'Dòng mạnh dọc mép thềm',
        'Strong current along the shelf edge',
        'กระแสแรงตามขอบไหล่ทวีป',
        '沿陆架边缘的强流',
        '沿陸棚邊緣的強流',
      ),
      t(
        'Xoáy: nước quay tròn',
        'Eddy: water turning in a circle',
        'กระแสวน: น้ำหมุนเป็นวง',
        '涡旋：打转的水体',
        '渦旋：打轉的水體',
      ),
      t(
        'Dòng yếu: mũi tên ngắn',
        'Weak current: short arrows',
        'กระแสอ่อน: ลูกศรสั้น',
        '弱流：短箭头',
        '弱流：短箭頭',
      ),
    ],
  ),
  'do-cao-mat-bien': figure(
    doCaoMatBien,
    640,
    360,
    t(
      'Xoáy nóng và xoáy lạnh',
      'A warm and a cold eddy',
      'กระแสวนอุ่นและกระแสวนเย็น',
      '暖涡和冷涡',
      '暖渦和冷渦',
    ),
    t(
      'Mặt biển cao ở xoáy nóng, trũng ở xoáy lạnh.',
      'The surface is high over a warm eddy and low over a cold one.',
      'ผิวทะเลสูงเหนือกระแสวนอุ่นและต่ำเหนือกระแสวนเย็น',
      '暖涡处海面高，冷涡处海面低。',
      '暖渦處海面高，冷渦處海面低。',
    ),
    [
      t(
        'Xoáy nóng: mặt biển cao',
        'Warm eddy: high surface',
        'กระแสวนอุ่น: ผิวทะเลสูง',
        '暖涡：海面高',
        '暖渦：海面高',
      ),
      t(
        'Xoáy lạnh: mặt biển trũng',
        'Cold eddy: low surface',
        'กระแสวนเย็น: ผิวทะเลต่ำ',
        '冷涡：海面低',
        '冷渦：海面低',
      ),
      t(
        'Rìa xoáy, nơi mặt biển dốc nhất',
        'Eddy rim, where the surface slopes most',
        'ขอบกระแสวน ที่ผิวทะเลลาดที่สุด',
        '涡旋边缘，海面坡度最大处',
        '渦旋邊緣，海面坡度最大處',
      ),
    ],
  ),
  'cach-tinh-diem': figure(
    cachTinhDiem,
    640,
    300,
    t(
      'Đường điểm của một yếu tố',
      'The score curve of one factor',
      'เส้นคะแนนของปัจจัยหนึ่ง',
      '单个因子的评分曲线',
      '單一因子的評分曲線',
    ),
    t(
      'Một yếu tố cho điểm theo giá trị của nước.',
      'How one factor scores the water’s value.',
      'ปัจจัยหนึ่งให้คะแนนตามค่าของน้ำอย่างไร',
      '一个因子如何按水体数值给分。',
      '一個因子如何依水體數值給分。',
    ),
    [
      t('Giới hạn dưới: 0 điểm', 'Lower limit: 0 points', 'ขีดจำกัดล่าง: 0 คะแนน', '下限：0 分', '下限：0 分'),
      t(
        'Khoảng tốt: đủ điểm',
        'Good range: full points',
        'ช่วงดี: คะแนนเต็ม',
        '适宜范围：满分',
        '適合範圍：滿分',
      ),
      t('Đỉnh', 'Peak', 'จุดสูงสุด', '峰值', '峰值'),
      t('Giới hạn trên: 0 điểm', 'Upper limit: 0 points', 'ขีดจำกัดบน: 0 คะแนน', '上限：0 分', '上限：0 分'),
    ],
  ),
  'vung-xac-suat': figure(
    vungXacSuat,
    640,
    360,
    t(
      'Lưới điểm và vùng khoanh',
      'Score grid and outlined zones',
      'ตารางคะแนนและบริเวณที่วาดขอบ',
      '评分网格和圈出的区域',
      '評分網格和圈出的區域',
    ),
    t(
      'Hai cách vẽ lớp loài cá.',
      'The two ways a species layer is drawn.',
      'สองแบบในการวาดชั้นชนิดปลา',
      '鱼种图层的两种画法。',
      '魚種圖層的兩種畫法。',
    ),
    [
      t(
        'Lưới màu theo điểm',
        'Colour grid by score',
        'ตารางสีตามคะแนน',
        '按得分着色的网格',
        '依得分著色的網格',
      ),
      t(
        'Vùng từ 75 điểm của một loài',
        'Zone from 75 points of one species',
        'บริเวณตั้งแต่ 75 คะแนนของชนิดหนึ่ง',
        '某鱼种 75 分以上的区域',
        '某魚種 75 分以上的區域',
      ),
      t(
        'Vùng của loài thứ hai, chồng lên',
        'A second species’ zone, overlapping',
        'บริเวณของชนิดที่สอง ซ้อนกัน',
        '第二个鱼种的区域，相互重叠',
        '第二個魚種的區域，互相重疊',
      ),
    ],
  ),
  gio: figure(
    gio,
    640,
    300,
    t('Lớp gió', 'The wind layer', 'ชั้นลม', '风图层', '風圖層'),
    t(
      'Hướng gió bằng đường, tốc độ bằng màu.',
      'Direction by lines, speed by colour.',
      'ทิศทางด้วยเส้น ความเร็วด้วยสี',
      '以线表示风向，以颜色表示风速。',
      '以線表示風向，以顏色表示風速。',
    ),
    [
      t(
        'Đường gió chỉ hướng thổi',
        'Wind lines show the direction',
        'เส้นลมแสดงทิศทาง',
        '风线表示风向',
        '風線表示風向',
      ),
      t('Màu nóng: gió mạnh', 'Warm colours: strong wind', 'สีร้อน: ลมแรง', '暖色：强风', '暖色：強風'),
      t('Cờ gió tại một điểm', 'Wind barb at a point', 'ธงลม ณ จุดหนึ่ง', '某点的风羽', '某點的風標'),
    ],
  ),
  song: figure(
    song,
    640,
    240,
    t('Sóng gió và sóng lừng', 'Wind waves and swell', 'คลื่นลมและคลื่นหัวดำ', '风浪和涌浪', '風浪和湧浪'),
    t(
      'Sóng gió ngắn chồng lên sóng lừng dài.',
      'Short wind waves on top of long swell.',
      'คลื่นลมสั้นซ้อนบนคลื่นหัวดำยาว',
      '短风浪叠加在长涌浪上。',
      '短風浪疊加在長湧浪上。',
    ),
    [
      t('Sóng gió ngắn', 'Short wind waves', 'คลื่นลมสั้น', '短风浪', '短風浪'),
      t(
        'Sóng lừng dài từ xa',
        'Long swell from afar',
        'คลื่นหัวดำยาวจากที่ไกล',
        '远方传来的长涌浪',
        '遠方傳來的長湧浪',
      ),
      t('Độ cao sóng', 'Wave height', 'ความสูงคลื่น', '浪高', '浪高'),
    ],
  ),
  'vung-cam-khai-thac': figure(
    vungCam,
    640,
    360,
    t(
      'Các kiểu vùng cấm trên bản đồ',
      'Kinds of closure on the map',
      'ประเภทเขตห้ามบนแผนที่',
      '地图上的禁渔区类型',
      '地圖上的禁漁區類型',
    ),
    t(
      'Màu của vùng cấm theo ngày đang xem.',
      'Closure colours for the day you look at.',
      'สีของเขตห้ามตามวันที่กำลังดู',
      '按所看日期显示的禁渔区颜色。',
      '依所看日期顯示的禁漁區顏色。',
    ),
    [
      t('Đang cấm', 'Closed now', 'ห้ามอยู่', '正在禁渔', '正在禁漁'),
      t('Sắp cấm', 'Closing soon', 'ใกล้จะห้าม', '即将禁渔', '即將禁漁'),
      t('Khu bảo tồn biển', 'Marine protected area', 'เขตคุ้มครองทางทะเล', '海洋保护区', '海洋保護區'),
      t('Không áp dụng ngày này', 'Not in force on that day', 'ไม่มีผลในวันนั้น', '当天不生效', '當天不生效'),
    ],
  ),
  bao: figure(
    bao,
    640,
    360,
    t(
      'Bão với đường đi dự báo',
      'A storm with its forecast track',
      'พายุพร้อมเส้นทางพยากรณ์',
      '台风及其预报路径',
      '颱風及其預報路徑',
    ),
    t(
      'Vị trí bão, đường đi và vùng nguy hiểm.',
      'Storm position, track and danger zone.',
      'ตำแหน่งพายุ เส้นทาง และเขตอันตราย',
      '台风位置、路径和危险区。',
      '颱風位置、路徑和危險區。',
    ),
    [
      t('Đường đi dự báo', 'Forecast track', 'เส้นทางพยากรณ์', '预报路径', '預報路徑'),
      t(
        'Hình nón: nơi tâm bão có thể đi qua',
        'Cone: where the centre may pass',
        'กรวย: บริเวณที่ศูนย์กลางอาจผ่าน',
        '锥形区：中心可能经过的范围',
        '錐形區：中心可能經過的範圍',
      ),
      t(
        'Vòng gió mạnh quanh tâm',
        'Strong-wind rings around the centre',
        'วงลมแรงรอบศูนย์กลาง',
        '中心周围的大风圈',
        '中心周圍的強風圈',
      ),
    ],
  ),
  'bo-cong-cu': figure(
    boCongCu,
    640,
    300,
    t('Thanh công cụ bản đồ', 'The map toolbar', 'แถบเครื่องมือแผนที่', '地图工具栏', '地圖工具列'),
    t(
      'Sáu nút của thanh công cụ, một thước đo và một vùng đang vẽ.',
      'The six toolbar buttons, a measurement and a zone being drawn.',
      'หกปุ่มของแถบเครื่องมือ การวัด และพื้นที่ที่กำลังวาด',
      '工具栏的六个按钮、一条测距线和一个正在绘制的区域。',
      '工具列的六個按鈕、一條測距線和一個正在繪製的區域。',
    ),
    [
      t('Quả cầu / 2D', 'Globe / 2D', 'ลูกโลก / 2D', '地球 / 2D', '地球 / 2D'),
      t('Đọc số liệu', 'Data inspector', 'ตัวตรวจข้อมูล', '数据检查器', '資料檢視器'),
      t('Vị trí của tôi', 'My location', 'ตำแหน่งของฉัน', '我的位置', '我的位置'),
      t('Thước đo', 'Ruler', 'ไม้บรรทัด', '测距', '測距'),
      t('Vẽ vùng', 'Draw zone', 'วาดพื้นที่', '绘制区域', '繪製區域'),
      t(
        'Vùng đánh bắt & trợ lý',
        'Fishing zones & assistant',
        'พื้นที่ทำประมงและผู้ช่วย',
        '渔区与助手',
        '漁區與助理',
      ),
    ],
  ),
  'thanh-thoi-gian': figure(
    thanhThoiGian,
    640,
    160,
    t('Thanh thời gian', 'The date bar', 'แถบวันที่', '日期栏', '日期列'),
    t(
      'Hôm nay được tô sáng; các ngày sau là dự báo.',
      'Today is highlighted; the days after it are forecasts.',
      'วันนี้ถูกเน้น วันหลังจากนั้นเป็นพยากรณ์',
      '今天高亮显示；之后的日期是预报。',
      '今天以醒目顯示；之後的日期是預報。',
    ),
    [
      t('Ngày đang chọn', 'The chosen day', 'วันที่เลือก', '所选日期', '所選日期'),
      t('Các ngày dự báo', 'Forecast days', 'วันพยากรณ์', '预报日期', '預報日期'),
      t(
        'Lùi hoặc tiến một ngày',
        'Step back or forward one day',
        'ถอยหรือเดินหน้าหนึ่งวัน',
        '后退或前进一天',
        '後退或前進一天',
      ),
    ],
  ),
  'vung-danh-bat': figure(
    vungDanhBat,
    640,
    360,
    t(
      'Vẽ và lưu vùng đánh bắt',
      'Drawing and saving a fishing zone',
      'วาดและบันทึกพื้นที่ทำประมง',
      '绘制并保存渔区',
      '繪製並儲存漁區',
    ),
    t(
      'Một vùng vừa vẽ và ngăn Vùng đánh bắt & AI.',
      'A freshly drawn zone and the Fishing Zones & AI drawer.',
      'พื้นที่ที่เพิ่งวาดและลิ้นชักพื้นที่ทำประมงและ AI',
      '刚画好的区域和渔区与 AI 抽屉。',
      '剛畫好的區域和漁區與 AI 抽屜。',
    ),
    [
      t(
        'Đỉnh đầu: bấm lại để khép vùng',
        'First corner: click it again to close the zone',
        'มุมแรก: คลิกอีกครั้งเพื่อปิดพื้นที่',
        '第一个角点：再次点击闭合区域',
        '第一個角點：再次點選封閉區域',
      ),
      t('Đặt tên và lưu', 'Name it and save', 'ตั้งชื่อและบันทึก', '命名并保存', '命名並儲存'),
      t('Các vùng đã lưu', 'Saved zones', 'พื้นที่ที่บันทึกแล้ว', '已保存的区域', '已儲存的區域'),
    ],
  ),
  ais: figure(
    ais,
    640,
    360,
    t(
      'Tàu AIS trên bản đồ',
      'AIS vessels on the map',
      'เรือ AIS บนแผนที่',
      '地图上的 AIS 船舶',
      '地圖上的 AIS 船舶',
    ),
    t(
      'Tàu của bạn, các tàu quanh bạn và một tàu đang chọn.',
      'Your boat, the vessels around it and one selected vessel.',
      'เรือของคุณ เรือรอบข้าง และเรือที่เลือก',
      '本船、周围的船舶和一艘选中的船。',
      '本船、周圍的船舶和一艘選取的船。',
    ),
    [
      t('Tàu của bạn', 'Your boat', 'เรือของคุณ', '本船', '本船'),
      t('Vạch hướng đi phía trước', 'Course line ahead', 'เส้นทิศทางข้างหน้า', '前方航向线', '前方航向線'),
      t(
        'Tàu khác nhận qua AIS',
        'Other vessels received by AIS',
        'เรือลำอื่นที่รับผ่าน AIS',
        '通过 AIS 收到的其他船舶',
        '透過 AIS 收到的其他船舶',
      ),
      t(
        'Tàu đang chọn và thông tin của nó',
        'Selected vessel and its details',
        'เรือที่เลือกและข้อมูล',
        '选中的船及其信息',
        '選取的船及其資訊',
      ),
      t('Hành trình đã qua', 'Track so far', 'เส้นทางที่ผ่านมา', '已走过的航迹', '已走過的航跡'),
    ],
  ),
  'so-ngu-truong': figure(
    soNguTruong,
    640,
    360,
    t(
      'Điểm ngư trường và biểu mẫu',
      'Saved spots and the spot form',
      'จุดตกปลาและแบบฟอร์ม',
      '渔点和渔点表单',
      '釣點和釣點表單',
    ),
    t(
      'Các điểm đã lưu trên bản đồ và biểu mẫu một điểm.',
      'Saved spots on the map and the form of one spot.',
      'จุดที่บันทึกบนแผนที่และแบบฟอร์มของจุดหนึ่ง',
      '地图上已保存的渔点和单个渔点的表单。',
      '地圖上已儲存的釣點和單一釣點的表單。',
    ),
    [
      t('Một điểm đã lưu', 'A saved spot', 'จุดที่บันทึกไว้', '一个已保存的渔点', '一個已儲存的釣點'),
      t('Tên và tọa độ', 'Name and position', 'ชื่อและพิกัด', '名称和坐标', '名稱和座標'),
      t('Số sao đánh giá', 'Star rating', 'คะแนนดาว', '星级评分', '星等評分'),
      t('Lưu điểm', 'Save the spot', 'บันทึกจุด', '保存渔点', '儲存釣點'),
    ],
  ),
  'doc-so-lieu': figure(
    docSoLieu,
    640,
    240,
    t(
      'Thanh trạng thái khi rê chuột trên biển',
      'The status bar while pointing at the sea',
      'แถบสถานะขณะชี้บนทะเล',
      '鼠标指向海面时的状态栏',
      '滑鼠指向海面時的狀態列',
    ),
    t(
      'Tọa độ và giá trị các lớp tại con trỏ.',
      'Position and layer values under the pointer.',
      'พิกัดและค่าชั้นข้อมูลใต้ตัวชี้',
      '鼠标处的坐标和图层数值。',
      '滑鼠處的座標和圖層數值。',
    ),
    [
      t('Con trỏ trên biển', 'Pointer over the sea', 'ตัวชี้บนทะเล', '海面上的鼠标', '海面上的滑鼠'),
      t('Tọa độ độ phút', 'Position in degrees and minutes', 'พิกัดองศาลิปดา', '度分坐标', '度分座標'),
      t(
        'Giá trị của từng lớp đang bật',
        'Value of each layer that is on',
        'ค่าของแต่ละชั้นที่เปิดอยู่',
        '每个已开启图层的数值',
        '每個已開啟圖層的數值',
      ),
    ],
  ),
};
