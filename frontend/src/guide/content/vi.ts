// Sách hướng dẫn bằng tiếng Việt. Thứ tự bài ở đây là thứ tự của cả sách.
import { oceanArticle } from '../generate';
import type {
  ArticleText,
  GeneratorLabels,
  GuideLanguageModule,
  OceanLayerText,
  SpeciesText,
} from '../types';

const DISCLAIMER =
  'Số liệu trên bản đồ là dự báo và ước tính từ mô hình, vệ tinh và trạm đo; chúng giúp chọn hướng đi nhưng không thay thế quan sát trên biển, bản tin thời tiết chính thức và quy định của cơ quan quản lý nghề cá.';
const DISCLAIMER_SHORT =
  '> Số liệu là ước tính để tham khảo; hãy luôn đối chiếu với quan sát thực tế và bản tin chính thức.';

const LABELS: GeneratorLabels = {
  whereToLook: 'Xem ở đâu',
  coloursAndUnits: 'Màu sắc và đơn vị',
  unit: 'Đơn vị',
  forFishing: 'Ý nghĩa cho nghề cá',
  factorIntro: 'Các loài trong Pelora dùng yếu tố này để tính điểm như sau:',
  howToShow: 'Cách bật lớp',
  species: 'Loài',
  bestRange: 'Khoảng tốt nhất',
  importance: 'Mức quan trọng',
  eddyAlike: 'ưa cả hai loại xoáy như nhau',
  eddyWarm: 'ưa xoáy nóng (xoáy nghịch)',
  eddyCold: 'ưa xoáy lạnh (nước trồi)',
  turningOn: 'Cách bật',
  habitatLine:
    'Lớp sinh cảnh tô mỗi ô biển theo điểm phù hợp của {name} từ 0 đến 100: màu càng nóng, nước càng hợp.',
  foundIn: 'Có ở',
  notFoundIn: 'Không có ở',
  missingHint:
    'Ở vùng biển không có loài này, lớp sinh cảnh để trống. Đó không phải lỗi dữ liệu: mô hình chỉ chấm điểm nơi loài thật sự sinh sống.',
  tips: 'Mẹo',
  preferences: 'Điều kiện ưa thích',
  preferencesIntro:
    'Mỗi yếu tố cho từ 0 đến 100 điểm: đủ điểm trong khoảng tốt, giảm dần về hai giới hạn, bằng 0 ngoài giới hạn. Điểm cuối cùng là trung bình có trọng số.',
  factor: 'Yếu tố',
  goodRange: 'Khoảng tốt (đỉnh)',
  limits: 'Giới hạn',
  weight: 'Trọng số',
  gate: 'Chỉ những ô có nhiệt độ nước {sst} °C, độ sâu {depth} m và có đủ số liệu nhiệt độ lẫn diệp lục mới được chấm điểm; bản đồ khoanh vùng từ 75 điểm trở lên.',
  season: 'Mùa vụ',
  noSeason: 'Mô hình không cộng điểm theo mùa cho loài này.',
  points: 'điểm',
  and: 'và',
  months: null,
  monthWord: 'Tháng',
  fullStop: '.',
  listJoin: ', ',
  regions: {
    vn_scs: 'Vùng biển Việt Nam / Biển Đông',
    gulf_of_thailand: 'Vịnh Thái Lan',
    andaman: 'Biển Andaman',
  },
  factors: {
    sst: 'Nhiệt độ nước (°C)',
    depth: 'Độ sâu (m)',
    sshg: 'Dốc mặt biển (m/100 km)',
    chl: 'Diệp lục (mg/m³)',
    sal: 'Độ mặn (PSU)',
    cur: 'Tốc độ dòng chảy (hải lý/giờ)',
    eddy: 'Xoáy nước',
    chlg: 'Biên diệp lục (mg/m³/km)',
    slope: 'Độ dốc đáy (°)',
  },
};

const SHOW_OCEAN =
  'Mở bảng **Hải dương** ở bên phải, bấm **Thêm lớp** và chọn lớp này; hoặc bấm nút tròn của nó trên thanh lớp nếu bạn đã ghim. Kéo thanh ngày ở dưới bản đồ để xem ngày khác.';

const OCEAN_LAYERS: OceanLayerText[] = [
  {
    id: 'nhiet-do-nuoc',
    title: 'Nhiệt độ nước',
    summary: 'Nhiệt độ mặt nước biển hằng ngày, lớp quan trọng nhất để tìm cá.',
    keywords: 'nhiet do sst nuoc am lanh',
    meaning:
      'Lớp này cho biết nước biển nóng hay lạnh ở từng nơi. Cá là loài máu lạnh nên mỗi loài tụ ở một khoảng nhiệt độ riêng; ranh giới giữa nước nóng và nước lạnh thường là nơi mồi và cá tập trung.',
    look: 'Tìm những dải màu đổi nhanh trên quãng ngắn (biên nhiệt), vùng nước lạnh trồi lên ven bờ Nam Trung Bộ vào mùa hè, và lưỡi nước ấm đi ra từ các cửa sông.',
    unit: '°C',
    read: 'Xanh lam là nước lạnh, vàng và đỏ là nước ấm. Rê chuột trên biển để đọc số chính xác ở thanh trạng thái.',
    fish: 'Hầu hết các loài trong Pelora chấm điểm nhiệt độ nước với trọng số lớn. Cá ngừ ưa nước 26–29 °C, cá nổi ven bờ chịu được nước ấm hơn.',
    show: SHOW_OCEAN,
    factor: 'sst',
  },
  {
    id: 'do-man',
    title: 'Độ mặn',
    summary: 'Lượng muối trong nước biển; cho thấy nước ngọt từ sông đi ra biển tới đâu.',
    keywords: 'do man salinity psu nuoc ngot cua song',
    meaning:
      'Độ mặn cho biết nước biển mặn đến mức nào. Nước sông làm biển nhạt đi gần bờ, nhất là mùa mưa; nước khơi giữ độ mặn ổn định quanh 33–34.',
    look: 'Xem vùng nước nhạt trước cửa sông Mê Kông, sông Hồng và vịnh Thái Lan trong mùa mưa, và ranh giới nơi nước nhạt gặp nước mặn.',
    unit: 'PSU (gần bằng gam muối trong một lít nước)',
    read: 'Màu nhạt là nước ít muối, màu đậm là nước mặn. Một thay đổi 1 PSU trên vài hải lý đã là ranh giới đáng chú ý.',
    fish: 'Ranh giới nước ngọt – nước mặn mang theo phù sa và dinh dưỡng, thu hút cá nổi nhỏ. Cá khơi tránh nước quá nhạt.',
    show: SHOW_OCEAN,
    factor: 'sal',
  },
  {
    id: 'dong-chay',
    title: 'Dòng chảy',
    summary: 'Hướng và tốc độ nước chảy ở mặt biển, vẽ bằng mũi tên hoặc hạt chuyển động.',
    keywords: 'dong chay current hai luu toc do huong',
    meaning:
      'Lớp này cho biết nước đang chảy về hướng nào và nhanh bao nhiêu. Dòng chảy đẩy tàu, kéo lưới trôi và gom mồi vào những nơi nước hội tụ.',
    look: 'Tìm nơi hai dòng gặp nhau, vùng dòng xoay tròn (xoáy) và dòng mạnh chảy sát mép thềm lục địa.',
    unit: 'hải lý/giờ',
    read: 'Hạt chạy nhanh và vệt dài là dòng mạnh. Khi chọn cách hiển thị mũi tên, mũi tên chỉ hướng nước chảy tới.',
    fish: 'Dòng vừa phải mang thức ăn đến cho cá; dòng quá mạnh làm khó thả lưới và câu. Tính cả dòng chảy khi ước thời gian chạy tàu.',
    show: SHOW_OCEAN + ' Trong cài đặt lớp, chọn kiểu **Hạt** hoặc **Mũi tên**.',
    factor: 'cur',
  },
  {
    id: 'do-cao-song',
    title: 'Độ cao sóng',
    summary: 'Chiều cao sóng có nghĩa dự báo theo từng ngày để chọn ngày ra khơi an toàn.',
    keywords: 'song do cao song wave height bien dong an toan',
    meaning:
      'Độ cao sóng có nghĩa là chiều cao trung bình của một phần ba số sóng lớn nhất. Sóng đơn lẻ có thể cao gấp đôi con số này.',
    look: 'Xem vùng sóng lớn theo gió mùa Đông Bắc ở Bắc Bộ và Trung Bộ, và sóng lừng tới trước khi bão đến.',
    unit: 'm',
    read: 'Xanh là biển êm, vàng là sóng vừa, đỏ và tím là sóng lớn nguy hiểm cho tàu nhỏ.',
    fish: 'Sóng quyết định bạn có ra được hay không. Kéo thanh ngày để xem sóng những ngày tới trước khi lên kế hoạch chuyến đi.',
    show: SHOW_OCEAN,
  },
  {
    id: 'do-cao-mat-bien',
    title: 'Độ cao mặt biển',
    summary: 'Mặt biển cao thấp khác nhau vài chục xentimét; từ đó thấy được xoáy và dòng chảy.',
    keywords: 'do cao mat bien ssh sla xoay',
    meaning:
      'Mặt biển không phẳng: nước ấm nở ra làm mặt biển cao hơn, xoáy lạnh làm mặt biển trũng xuống. Vệ tinh đo được chênh lệch này.',
    look: 'Tìm các vùng tròn cao (xoáy nóng) và trũng (xoáy lạnh), và nơi mặt biển dốc mạnh: ở đó có dòng chảy mạnh.',
    unit: 'm',
    read: 'Màu nóng là mặt biển cao, màu lạnh là mặt biển thấp. Nơi màu đổi nhanh là nơi mặt biển dốc.',
    fish: 'Cá ngừ và mực hay kiếm ăn ở rìa các xoáy, nơi mặt biển dốc nhất.',
    show: SHOW_OCEAN,
    factor: 'sshg',
  },
  {
    id: 'di-thuong-mat-bien',
    title: 'Dị thường mặt biển',
    summary: 'Mặt biển cao hơn hay thấp hơn mức trung bình nhiều năm.',
    keywords: 'di thuong sla anomaly xoay nong lanh',
    meaning:
      'Dị thường là phần chênh so với mức trung bình. Dị thường dương thường là xoáy nóng, dị thường âm là xoáy lạnh có nước trồi.',
    look: 'Các đốm tròn đường kính 50–200 km ngoài khơi miền Trung và giữa Biển Đông.',
    unit: 'm',
    read: 'Đỏ là cao hơn bình thường, xanh là thấp hơn. Số 0 là đúng mức trung bình.',
    fish: 'Xoáy lạnh mang dinh dưỡng lên, xoáy nóng gom cá lớn ở rìa; mỗi loài ưa một kiểu xoáy khác nhau.',
    show: SHOW_OCEAN,
    factor: 'eddy',
  },
  {
    id: 'fsle',
    title: 'Biên hội tụ (FSLE)',
    summary: 'Những đường nước bị kéo giãn mạnh, nơi rác, mồi và cá hay tụ thành dải.',
    keywords: 'fsle lyapunov hoi tu bien dong chay',
    meaning:
      'FSLE đo hai giọt nước cạnh nhau bị dòng chảy kéo xa nhau nhanh đến đâu. Giá trị cao vẽ thành những đường mảnh: các biên ngăn cách những khối nước khác nhau.',
    look: 'Tìm các đường cong dài, đậm màu ngoài khơi; chúng thường trùng với biên nhiệt và biên diệp lục.',
    unit: '1/ngày',
    read: 'Đường càng đậm, nước càng bị kéo giãn mạnh. Vùng nhạt là nước đồng đều.',
    fish: 'Dọc các đường này, rong, rác trôi và mồi tụ lại thành dải, cá nổi lớn đi theo để kiếm ăn.',
    show: SHOW_OCEAN,
  },
  {
    id: 'do-sau',
    title: 'Độ sâu',
    summary: 'Độ sâu đáy biển với bóng địa hình, để thấy mép thềm, gò và rãnh.',
    keywords: 'do sau bathymetry day bien the luc dia ghenh',
    meaning: 'Lớp này vẽ độ sâu đáy biển. Bóng đổ giúp nhìn thấy mép thềm lục địa, các gò ngầm và rãnh sâu.',
    look: 'Mép thềm lục địa (nơi đáy dốc xuống từ khoảng 200 m), các bãi cạn giữa biển và rãnh sâu ven bờ miền Trung.',
    unit: 'm',
    read: 'Màu nhạt là nước nông, màu sẫm là nước sâu. Rê chuột để đọc độ sâu ở thanh trạng thái.',
    fish: 'Cá ven bờ sống ở nước nông, cá ngừ mắt to cần nước sâu. Mép thềm và gò ngầm làm nước trồi, gom mồi.',
    show: SHOW_OCEAN + ' Bật thêm **Đường đẳng sâu** để có các đường 50, 100, 200 m.',
    factor: 'depth',
  },
  {
    id: 'diep-luc',
    title: 'Diệp lục',
    summary: 'Lượng tảo trong nước đo từ vệ tinh: nơi có thức ăn đầu chuỗi.',
    keywords: 'diep luc chlorophyll tao chl nuoc xanh',
    meaning:
      'Diệp lục cho biết nước có nhiều tảo hay không. Tảo là thức ăn của động vật phù du, động vật phù du là mồi của cá nhỏ, cá nhỏ là mồi của cá lớn.',
    look: 'Vùng xanh đậm ven bờ, vệt nước trồi Nam Trung Bộ mùa hè, và ranh giới giữa nước xanh và nước trong ngoài khơi.',
    unit: 'mg/m³ (thang logarit)',
    read: 'Thang màu là thang logarit: mỗi bậc màu là gấp đôi lượng tảo. Mây che làm mất số liệu; khi đó ô để trống.',
    fish: 'Cá nổi nhỏ tụ nơi nhiều diệp lục; cá ngừ đi ở rìa nước xanh, nơi nước trong gặp nước giàu mồi.',
    show: SHOW_OCEAN,
    factor: 'chl',
  },
  {
    id: 'diep-luc-mo-hinh',
    title: 'Diệp lục (mô hình)',
    summary: 'Diệp lục tính từ mô hình, không bị mây che, có cả dự báo.',
    keywords: 'diep luc mo hinh chlorophyll model du bao',
    meaning:
      'Khi mây che vệ tinh, mô hình sinh thái biển vẫn tính được lượng diệp lục. Lớp này liền mạch và có cả những ngày tới.',
    look: 'Dùng như lớp Diệp lục, nhất là trong mùa mưa bão khi ảnh vệ tinh bị mây che nhiều.',
    unit: 'mg/m³',
    read: 'Cùng thang màu với lớp Diệp lục. Chi tiết nhỏ mượt hơn ảnh vệ tinh vì ô mô hình lớn hơn.',
    fish: 'Cho biết vùng giàu mồi ngay cả những ngày không có ảnh vệ tinh. Đối chiếu với lớp vệ tinh khi có.',
    show: SHOW_OCEAN,
  },
  {
    id: 'nang-suat-so-cap',
    title: 'Năng suất sơ cấp',
    summary: 'Lượng cacbon tảo tạo ra mỗi ngày: biển đang "làm ra" bao nhiêu thức ăn.',
    keywords: 'nang suat so cap primary production npp',
    meaning:
      'Năng suất sơ cấp đo tốc độ tảo lớn lên. Diệp lục cho biết có bao nhiêu tảo; năng suất cho biết tảo đang sinh ra nhanh đến đâu.',
    look: 'Vùng nước trồi, cửa sông lớn và rìa các xoáy lạnh.',
    unit: 'mg C/m²/ngày',
    read: 'Màu càng nóng, nước càng sinh nhiều thức ăn.',
    fish: 'Vùng năng suất cao duy trì được đàn cá nổi nhỏ trong nhiều tuần; cá lớn đến sau vài ngày.',
    show: SHOW_OCEAN,
  },
  {
    id: 'dong-vat-phu-du',
    title: 'Động vật phù du',
    summary: 'Mồi trực tiếp của cá nổi nhỏ và mực, ước tính từ mô hình.',
    keywords: 'dong vat phu du zooplankton moi',
    meaning:
      'Động vật phù du là những con vật nhỏ trôi theo nước, ăn tảo. Chúng là mồi chính của cá cơm, cá nục, cá bạc má và mực.',
    look: 'Thường đi sau vùng diệp lục cao vài ngày và lệch theo dòng chảy.',
    unit: 'g/m²',
    read: 'Màu đậm là nhiều mồi.',
    fish: 'Dùng cùng lớp Diệp lục để đoán nơi cá nổi nhỏ sẽ tụ trong vài ngày tới.',
    show: SHOW_OCEAN,
  },
  {
    id: 'carbon-hoa-tan',
    title: 'Cacbon hoà tan',
    summary: 'Tổng cacbon vô cơ hoà tan trong nước, một chỉ số về khối nước.',
    keywords: 'carbon dic cacbon hoa tan',
    meaning:
      'Lượng cacbon hoà tan khác nhau giữa nước khơi, nước trồi và nước sông, nên giúp phân biệt các khối nước.',
    look: 'Nước trồi từ dưới sâu giàu cacbon hơn nước mặt khơi.',
    unit: 'mmol/m³',
    read: 'Màu đậm là nhiều cacbon hoà tan.',
    fish: 'Ít dùng trực tiếp để tìm cá; hữu ích để nhận ra nước trồi khi ảnh nhiệt độ bị mây che.',
    show: SHOW_OCEAN,
  },
  {
    id: 'ph',
    title: 'Độ pH',
    summary: 'Độ axit của nước biển.',
    keywords: 'ph axit hoa bien',
    meaning: 'Nước biển hơi kiềm, pH khoảng 8,0–8,2. Nước trồi và nước sông có pH thấp hơn.',
    look: 'Vùng pH thấp ven cửa sông và nơi nước sâu trồi lên.',
    unit: 'không đơn vị',
    read: 'Thang màu hẹp: chênh 0,1 đã là khác biệt rõ.',
    fish: 'pH thấp kéo dài ảnh hưởng đến con non có vỏ; với chuyến đi hằng ngày, dùng lớp này để nhận ra khối nước.',
    show: SHOW_OCEAN,
  },
  {
    id: 'pco2',
    title: 'pCO₂ mặt biển',
    summary: 'Áp suất riêng phần CO₂ ở mặt nước: biển đang hút hay nhả CO₂.',
    keywords: 'pco2 co2 khi',
    meaning:
      'Khi pCO₂ nước cao hơn không khí, biển nhả CO₂; thấp hơn thì biển hút CO₂. Nước trồi thường có pCO₂ cao.',
    look: 'Vệt nước trồi ven bờ và vùng tảo nở hoa (pCO₂ thấp).',
    unit: 'µatm',
    read: 'Màu nóng là pCO₂ cao.',
    fish: 'Là dấu hiệu phụ của nước trồi và tảo nở hoa; dùng kèm lớp Nhiệt độ nước và Diệp lục.',
    show: SHOW_OCEAN,
  },
  {
    id: 'sat-hoa-tan',
    title: 'Sắt hoà tan',
    summary: 'Vi chất tảo cần để lớn; ít ở khơi, nhiều gần bờ.',
    keywords: 'sat hoa tan iron fe dinh duong',
    meaning:
      'Sắt là chất dinh dưỡng vi lượng. Ở ngoài khơi xa, thiếu sắt làm tảo không lớn được dù đủ ánh sáng.',
    look: 'Vùng ven bờ, cửa sông và nơi gió mang bụi từ đất liền ra biển.',
    unit: 'µmol/m³',
    read: 'Màu đậm là nhiều sắt.',
    fish: 'Giải thích vì sao có vùng nước khơi vẫn nghèo tảo; không dùng riêng để tìm cá.',
    show: SHOW_OCEAN,
  },
  {
    id: 'suy-giam-anh-sang',
    title: 'Độ đục (suy giảm ánh sáng)',
    summary: 'Ánh sáng mất đi nhanh đến đâu khi xuống sâu: nước đục hay trong.',
    keywords: 'do duc kd490 anh sang nuoc trong',
    meaning: 'Chỉ số càng cao, nước càng đục (do phù sa hoặc tảo). Nước trong có chỉ số thấp.',
    look: 'Nước đục trước cửa sông và vùng nông sau gió lớn; nước trong ngoài khơi.',
    unit: '1/m',
    read: 'Màu đậm là nước đục.',
    fish: 'Cá săn mồi bằng mắt như cá ngừ, cá thu ưa nước trong; cá nổi nhỏ chịu được nước đục hơn.',
    show: SHOW_OCEAN,
  },
];

const SPECIES: Record<string, SpeciesText> = {
  ca_ngu_vay_vang: {
    title: 'Cá ngừ vây vàng',
    summary: 'Cá khơi lớn, đi theo biên nhiệt và rìa xoáy ở nước sâu.',
    keywords: 'ca ngu vay vang yellowfin tuna cau tay',
    lives:
      'Cá ngừ vây vàng sống ở tầng mặt và tầng giữa vùng nước sâu ngoài thềm lục địa. Chúng đi thành đàn, kiếm ăn ở nơi nước ấm gặp nước giàu mồi.',
    toolbar: 'Bấm biểu tượng cá ngừ vây vàng trong nhóm **Loài cá** của thanh lớp.',
    tips: [
      'Bật thêm lớp Độ cao mặt biển để thấy rìa xoáy.',
      'Ban đêm câu tay dưới đèn ở rìa vùng điểm cao thường hiệu quả hơn giữa vùng.',
      'Điểm cao ở vùng rất xa bờ: kiểm tra sóng những ngày tới trước khi đi.',
    ],
    boxNames: ['Mùa Nam Biển Đông', 'Mùa Andaman'],
  },
  ca_ngu_dai_duong: {
    title: 'Cá ngừ mắt to',
    summary: 'Cá ngừ của nước sâu, lặn xuống tầng lạnh vào ban ngày.',
    keywords: 'ca ngu mat to bigeye tuna dai duong',
    lives: 'Cá ngừ mắt to sống ở vùng biển sâu hơn 500 m, ban ngày lặn sâu, ban đêm lên gần mặt nước.',
    toolbar: 'Bấm biểu tượng cá ngừ mắt to trong nhóm **Loài cá** của thanh lớp.',
    tips: [
      'Lớp Độ sâu giúp loại ngay vùng nước nông.',
      'Xem dị thường mặt biển: rìa xoáy nóng là nơi đáng thử.',
    ],
    boxNames: ['Mùa Biển Đông'],
  },
  ca_thu: {
    title: 'Cá thu',
    summary: 'Cá thu phấn bố ở vùng thềm, theo đàn cá mồi gần biên nước.',
    keywords: 'ca thu mackerel thu phan',
    lives:
      'Cá thu sống ở vùng thềm lục địa sâu 20–80 m, đi săn theo đàn cá nục, cá cơm nơi nước xanh gặp nước trong.',
    toolbar: 'Bấm biểu tượng cá thu trong nhóm **Loài cá** của thanh lớp.',
    tips: [
      'Bật thêm lớp Diệp lục: cá thu hay ở rìa vùng xanh.',
      'Mùa gió Đông Bắc, cá thu xuống phía Nam Vịnh Bắc Bộ và ven miền Trung.',
    ],
    boxNames: ['Mùa Bắc Bộ – Bắc Trung Bộ', 'Mùa Nam Bộ'],
  },
  ca_noi_nho: {
    title: 'Cá nổi nhỏ',
    summary: 'Cá cơm, cá trích và các loài cá nổi nhỏ ăn phù du.',
    keywords: 'ca noi nho ca com ca trich anchovy sardine',
    lives: 'Cá nổi nhỏ sống thành đàn lớn ở vùng nước nông ven bờ và trên thềm, nơi tảo và phù du nhiều.',
    toolbar: 'Bấm biểu tượng cá nổi nhỏ trong nhóm **Loài cá** của thanh lớp.',
    tips: [
      'Diệp lục là yếu tố quan trọng nhất với nhóm này.',
      'Sau vài ngày gió lớn, nước trồi ven bờ thường làm cá lên.',
    ],
    note: 'Nhóm này có mặt quanh năm; mô hình không cộng điểm theo mùa.',
  },
  ca_nuc_suong: {
    title: 'Cá nục suông',
    summary: 'Cá nục của vùng thềm, tụ ở rìa xoáy lạnh và mép dốc.',
    keywords: 'ca nuc so round scad decapterus',
    lives: 'Cá nục suông sống ở vùng thềm sâu 40–150 m, nhiều ở ngư trường Nam Trung Bộ trong mùa nước trồi.',
    toolbar: 'Bấm biểu tượng cá nục trong nhóm **Loài cá** của thanh lớp.',
    tips: [
      'Mép thềm có đáy dốc là nơi cá nục hay tụ.',
      'Mùa hè, theo dõi vệt nước lạnh ngoài khơi Ninh Thuận – Bình Thuận.',
    ],
    boxNames: ['Mùa nước trồi Nam Trung Bộ'],
  },
  ca_chich: {
    title: 'Cá nổi nhỏ ven bờ',
    summary: 'Các loài cá nổi sống sát bờ, trong vùng nước nông ấm và đục.',
    keywords: 'ca noi ven bo coastal pelagic ca chich',
    lives:
      'Nhóm cá nổi ven bờ sống ở vùng nước nông dưới 30 m, gần cửa sông và đầm phá, nơi nước giàu dinh dưỡng.',
    toolbar: 'Bấm biểu tượng cá nổi ven bờ trong nhóm **Loài cá** của thanh lớp.',
    tips: ['Theo dõi lớp Độ mặn sau mưa lớn: cá dạt ra ranh giới nước nhạt.'],
    note: 'Nhóm ven bờ có mặt quanh năm; mô hình không cộng điểm theo mùa.',
  },
  muc_noi: {
    title: 'Mực đại dương',
    summary: 'Mực khơi, lên gần mặt nước ban đêm ở rìa xoáy lạnh.',
    keywords: 'muc dai duong squid muc xa khoi cau muc',
    lives:
      'Mực đại dương sống ở vùng biển sâu ngoài thềm, ban ngày ở tầng sâu, ban đêm lên gần mặt nước theo mồi.',
    toolbar: 'Bấm biểu tượng mực trong nhóm **Loài cá** của thanh lớp.',
    tips: [
      'Xoáy lạnh là yếu tố nặng ký nhất với mực.',
      'Chọn đêm không trăng hoặc trăng muộn để câu mực dưới đèn.',
    ],
    boxNames: ['Mùa mực Biển Đông'],
  },
  ca_bac_ma: {
    title: 'Cá bạc má',
    summary: 'Cá nổi phổ biến ở vịnh Thái Lan và vùng thềm nông.',
    keywords: 'ca bac ma indian mackerel rastrelliger',
    lives: 'Cá bạc má sống thành đàn ở vùng thềm nông 15–50 m, ăn phù du ở nơi nước xanh.',
    toolbar: 'Bấm biểu tượng cá bạc má trong nhóm **Loài cá** của thanh lớp.',
    tips: ['Ở vịnh Thái Lan, kiểm tra lớp vùng cấm khai thác trước khi thả lưới.'],
    boxNames: ['Mùa vịnh Thái Lan', 'Mùa Andaman'],
  },
};

const STATIC_START: ArticleText[] = [
  {
    id: 'lam-quen',
    group: 'start',
    title: 'Làm quen với Pelora',
    summary: 'Màn hình chính gồm những gì và bắt đầu từ đâu.',
    keywords: 'bat dau man hinh chinh giao dien tai khoan dang xuat cap nhat phien ban',
    body: `Pelora là hải đồ cho ngư dân: bản đồ biển với số liệu hải dương, thời tiết, vùng cấm, tàu AIS quanh bạn và một trợ lý AI.

## Các phần của màn hình
1. **Thanh ứng dụng** ở trên cùng: các thẻ Bản đồ, AIS, Điều hướng, Hướng dẫn, Cấu hình; đồng hồ, chọn ngôn ngữ và tài khoản.
2. **Thanh lớp** bên trái: các nút tròn bật tắt lớp thời tiết, hải dương và loài cá.
3. **Bản đồ** ở giữa, với thanh công cụ ở góc trên bên phải.
4. **Bảng bên phải**: các lớp đang bật và trợ lý AI.
5. **Thanh trạng thái** ở dưới: tọa độ và số liệu tại chỗ con trỏ.

## Ba bước đầu tiên
- Chọn ngôn ngữ ở thanh ứng dụng.
- Bật lớp **Nhiệt độ nước** và rê chuột trên biển để đọc số.
- Bấm **F1** bất cứ lúc nào để mở sách hướng dẫn này.

## Tài khoản và bản cập nhật
- Pelora nhớ lần đăng nhập trên máy này; lần sau mở máy không cần nhập lại mật khẩu. Đăng xuất ở menu tài khoản góc trên bên phải.
- Khi có phiên bản mới, một thông báo hiện ở góc màn hình. Bấm **Cập nhật ngay**: Pelora tải gói, kiểm tra chữ ký của nhà sản xuất rồi mới cài và tự khởi động lại. Gói có chữ ký sai sẽ không bao giờ được cài.`,
  },
  {
    id: 'tuy-chinh',
    group: 'start',
    title: 'Tùy chỉnh không gian làm việc',
    summary: 'Sắp xếp thanh lớp, bảng bên phải và mật độ hiển thị cho vừa màn hình.',
    keywords: 'tuy chinh cau hinh bo cuc layout',
    body: `Thẻ **Cấu hình** mở bảng tùy chỉnh ở bên cạnh bản đồ.

- **Thanh lớp**: đầy đủ, chỉ biểu tượng hoặc ẩn hẳn để bản đồ rộng hơn.
- **Bảng bên phải**: mở hoặc thu gọn; thu gọn vẫn còn nút mở nhanh trợ lý.
- **Mật độ**: gọn cho màn hình nhỏ trên tàu, thoải mái cho màn hình lớn.
- **Lưu thành bộ mẫu**: lưu bố cục và các lớp đang bật để lần sau mở lại bằng một cú bấm.

Bố cục được nhớ trên máy này. Nút **Đặt lại** đưa mọi thứ về mặc định.`,
  },
  {
    id: 'khay-goi-y',
    group: 'start',
    title: 'Khay gợi ý',
    summary: 'Các thẻ nhỏ ở góc bản đồ gợi ý bước tiếp theo hữu ích.',
    keywords: 'goi y the khay suggestion',
    body: `Khay gợi ý ở góc bản đồ hiện từng thẻ một: chọn bộ lớp cho lần đầu, bật các lớp hợp với loài bạn đang xem, xem sóng ngày mai, hoặc hỏi trợ lý.

- Bấm nút trên thẻ để làm theo gợi ý; bản đồ đổi ngay.
- Bấm **×** để bỏ qua; có thẻ cho phép **Không nhắc lại**.
- Khi trợ lý đề xuất một cách bày bản đồ, đề xuất đó cũng hiện thành thẻ ở đây.`,
  },
  {
    id: 'tai-du-lieu-chuyen-di',
    group: 'start',
    title: 'Tải dữ liệu cho chuyến đi',
    summary: 'Tải trước các lớp hải dương để dùng khi ra khơi không có mạng.',
    keywords: 'tai ngoai tuyen offline chuyen di mat mang',
    body: `Ngoài khơi thường mất mạng. Trước khi rời cảng, hãy tải các lớp đang bật về máy.

1. Bật những lớp bạn sẽ cần (ví dụ Nhiệt độ nước, Dòng chảy, Độ cao sóng).
2. Trong bảng **Hải dương**, bấm nút **Tải về**.
3. Kéo khung chọn vùng biển của chuyến đi và chọn số ngày.
4. Bấm **Bắt đầu tải** và chờ thanh tiến trình chạy hết.

Dữ liệu đã tải được giữ lại cho đến khi chuyến đi qua. Khi có mạng, Pelora tự tải thêm ở chế độ nền. Bản đồ nền ngoại tuyến luôn có sẵn trong ứng dụng, nên đường bờ và tên địa danh vẫn hiện khi không có mạng.`,
  },
  {
    id: 'quy-trinh',
    group: 'start',
    title: 'Quy trình trước một chuyến biển',
    summary: 'Năm bước kiểm tra nhanh trước khi ra khơi.',
    keywords: 'quy trinh ke hoach chuyen bien kiem tra',
    body: `1. **Thời tiết**: xem gió, sóng và bão cho cả những ngày đi.
2. **Vùng cấm**: bật lớp vùng cấm khai thác và kiểm tra ngày của chuyến đi.
3. **Nơi có cá**: bật loài bạn đánh bắt, so với Nhiệt độ nước và Diệp lục.
4. **Lưu điểm**: thêm ngư trường dự định vào sổ ngư trường.
5. **Tải về**: tải các lớp cần dùng để xem khi mất mạng.

Có thể hỏi trợ lý: "Tuần này đi câu cá ngừ ở đâu, sóng có lớn không?"`,
  },
];

const STATIC_DISPLAY: ArticleText[] = [
  {
    id: 'kieu-hien-thi',
    group: 'display',
    title: 'Các kiểu hiển thị lớp',
    summary: 'Một lớp số liệu có thể vẽ bằng màu, đường đồng mức, biên, mũi tên, số hoặc hạt.',
    keywords: 'kieu hien thi mau duong dong muc mui ten hat',
    body: `Mỗi lớp hải dương có thể vẽ theo nhiều cách. Chọn trong cài đặt của lớp ở bảng **Hải dương**.

| Kiểu | Dùng khi |
|---|---|
| **Màu** | xem toàn cảnh, mặc định của hầu hết lớp |
| **Đường đồng mức** | chồng lên lớp khác mà không che |
| **Biên** | chỉ tô nơi giá trị đổi nhanh (biên nhiệt, biên diệp lục) |
| **Vùng** | chỉ tô vùng nằm trong khoảng bạn chọn |
| **Mũi tên** / **Số** | đọc hướng và giá trị tại từng điểm |
| **Hạt** | xem dòng chảy chuyển động |

Có thể bật cùng một lớp hai lần với hai kiểu khác nhau, ví dụ Nhiệt độ nước bằng màu và bằng đường đồng mức.`,
  },
  {
    id: 'thang-mau',
    group: 'display',
    title: 'Thang màu và khoảng giá trị',
    summary: 'Kéo chú giải để tập trung màu vào khoảng giá trị bạn quan tâm.',
    keywords: 'thang mau chu giai legend khoang gia tri',
    body: `Chú giải ở dưới bản đồ cho biết mỗi màu ứng với giá trị nào.

- **Kéo hai đầu** chú giải để thu hẹp khoảng: màu trải đều hơn trên những giá trị bạn cần.
- **Tự động** lấy khoảng theo những gì đang hiện trên màn hình.
- **Tương đối** đặt màu giữa vào giá trị trung vị, giúp thấy nơi nóng hơn hay lạnh hơn xung quanh.
- **Tăng tương phản** làm rõ những chênh lệch nhỏ.

Biểu đồ cột nhỏ trên chú giải cho biết giá trị nào phổ biến trên màn hình.`,
  },
  {
    id: 'loc-tu-dong',
    group: 'display',
    title: 'Lọc tự động: tìm nước giống chỗ này',
    summary: 'Bấm chuột phải trên biển để tô những nơi có nước giống điểm đó.',
    keywords: 'loc tu dong tim nuoc giong chuot phai',
    body: `Khi bạn biết một chỗ vừa đánh được cá, hãy tìm những chỗ khác có nước giống vậy.

1. Bật các lớp cần so (ví dụ Nhiệt độ nước và Diệp lục).
2. **Bấm chuột phải** vào điểm đó trên bản đồ, chọn **Tìm nước giống chỗ này**.
3. Bản đồ chỉ tô những nơi mọi lớp đang bật đều gần với giá trị tại điểm bạn chọn.

Nới hoặc siết độ giống trong menu. Bấm **Bỏ lọc** để xem lại toàn bộ.`,
  },
  {
    id: 'do-sau-cau-hinh',
    group: 'display',
    title: 'Chọn tầng nước',
    summary: 'Một số lớp có số liệu ở nhiều độ sâu; chọn tầng để xem nước dưới mặt.',
    keywords: 'tang nuoc do sau profile mat cat',
    body: `Nhiệt độ, độ mặn và dòng chảy có số liệu ở nhiều tầng từ mặt nước xuống sâu.

- Chọn tầng chung ở đầu bảng **Hải dương**: mọi lớp nhiều tầng cùng đổi theo.
- Giữ chuột trên một điểm để xem **mặt cắt dọc**: giá trị từ mặt xuống đáy tại chỗ đó.

Cá ngừ mắt to và mực kiếm ăn ở tầng sâu ban ngày: xem nhiệt độ ở tầng 100 m sẽ hữu ích hơn mặt nước.`,
  },
];

const STATIC_FISH: ArticleText[] = [
  {
    id: 'cach-tinh-diem',
    group: 'fish',
    title: 'Cách tính điểm sinh cảnh',
    summary: 'Mô hình chấm điểm từng ô biển cho mỗi loài từ nhiệt độ, diệp lục, độ sâu và các yếu tố khác.',
    keywords: 'diem sinh canh habitat mo hinh tinh diem',
    body: `Với mỗi loài, Pelora chấm điểm từng ô biển từ 0 đến 100.

1. **Cổng**: ô nằm ngoài khoảng nhiệt độ, độ sâu hoặc ngoài vùng sống của loài thì không được chấm.
2. **Yếu tố**: mỗi yếu tố (nhiệt độ, diệp lục, độ sâu, xoáy…) cho điểm theo khoảng ưa thích của loài.
3. **Trọng số**: điểm cuối là trung bình có trọng số; bài của từng loài ghi rõ trọng số.
4. **Mùa**: một số vùng được cộng thêm điểm trong tháng loài hay xuất hiện.

Điểm cao nghĩa là **nước hợp với loài**, không có nghĩa chắc chắn có cá. Kết hợp với kinh nghiệm và báo cáo của tàu bạn.`,
  },
  {
    id: 'vung-xac-suat',
    group: 'fish',
    title: 'Đọc vùng khả năng có cá',
    summary: 'Màu và đường viền của lớp loài cá nghĩa là gì.',
    keywords: 'vung xac suat kha nang co ca duong vien',
    body: `Lớp loài cá vẽ theo một trong hai cách:

- **Lưới màu**: mỗi ô một màu theo điểm, từ xanh (ít hợp) đến đỏ (rất hợp).
- **Vùng khoanh**: nơi chưa có lưới điểm, bản đồ khoanh những vùng từ 75 điểm trở lên.

Bật nhiều loài cùng lúc sẽ chồng các vùng lên nhau; mỗi loài một màu viền. Di chuột vào vùng để xem điểm. Điểm đổi theo ngày trên thanh thời gian.`,
  },
];

const STATIC_WEATHER: ArticleText[] = [
  {
    id: 'radar',
    group: 'weather',
    title: 'Radar mưa',
    summary: 'Vùng mưa đang diễn ra theo radar thời tiết.',
    keywords: 'radar mua dong',
    body: `Lớp radar cho thấy mưa đang rơi ở đâu, cập nhật vài phút một lần.

- Xanh là mưa nhỏ, vàng và đỏ là mưa to, tím là dông mạnh.
- Radar chỉ phủ vùng gần bờ (khoảng 200–300 km từ trạm).
- Dải dông di chuyển nhanh: xem hoạt ảnh vài giờ qua để đoán hướng đi.`,
  },
  {
    id: 've-tinh',
    group: 'weather',
    title: 'Ảnh mây vệ tinh',
    summary: 'Mây nhìn từ vệ tinh, thấy được cụm dông và bão ngoài khơi xa.',
    keywords: 've tinh may satellite',
    body: `Ảnh vệ tinh phủ cả vùng khơi nơi radar không tới.

- Mây trắng sáng, đặc và tròn là mây dông cao.
- Cụm mây xoáy tròn lớn có thể là áp thấp hoặc bão; xem bài **Bão**.
- Ảnh hồng ngoại xem được cả ban đêm.`,
  },
  {
    id: 'dong-chay-thoi-tiet',
    group: 'weather',
    title: 'Dòng chảy trong lớp thời tiết',
    summary: 'Dòng chảy dự báo từ nhóm lớp thời tiết, khác gì lớp hải dương.',
    keywords: 'dong chay thoi tiet current weather',
    body: `Nhóm thời tiết cũng có lớp dòng chảy, vẽ bằng đường dòng chuyển động.

- Dùng để xem nhanh hướng chảy chung cùng lúc với gió và sóng.
- Để đọc số và so với các loài cá, dùng lớp **Dòng chảy** của bảng Hải dương.`,
  },
  {
    id: 'nhiet-do-be-mat',
    group: 'weather',
    title: 'Nhiệt độ mặt biển trong lớp thời tiết',
    summary: 'Lớp nhiệt độ mặt biển của nhóm thời tiết, để xem chung với gió.',
    keywords: 'nhiet do be mat thoi tiet sst weather',
    body: `Lớp này cho toàn cảnh nhiệt độ mặt biển cùng thang màu với các lớp thời tiết khác.

Để đọc số chính xác, chọn tầng nước hay dùng lọc tự động, hãy dùng lớp **Nhiệt độ nước** trong bảng Hải dương.`,
  },
  {
    id: 'gio',
    group: 'weather',
    title: 'Gió',
    summary: 'Hướng và tốc độ gió dự báo theo giờ.',
    keywords: 'gio wind cap gio beaufort',
    body: `Lớp gió vẽ hướng gió bằng đường chuyển động và tốc độ bằng màu.

| Tốc độ | Cấp gió | Với tàu nhỏ |
|---|:-:|---|
| dưới 11 hải lý/giờ | ≤ 3 | biển êm |
| 11–21 hải lý/giờ | 4–5 | cẩn thận |
| 22–33 hải lý/giờ | 6–7 | nguy hiểm |
| từ 34 hải lý/giờ | ≥ 8 | không ra khơi |

Kéo thanh thời gian để xem gió những giờ tới.`,
  },
  {
    id: 'song',
    group: 'weather',
    title: 'Sóng và sóng lừng',
    summary: 'Sóng gió và sóng lừng từ xa, dự báo theo giờ.',
    keywords: 'song song lung swell wave',
    body: `Sóng gió do gió tại chỗ tạo ra; sóng lừng là sóng dài đến từ xa, thường báo trước bão.

- Sóng lừng chu kỳ dài (trên 12 giây) nguy hiểm khi vào cửa lạch.
- Xem cả hướng sóng: sóng ngược dòng chảy dựng đứng và dễ vỡ.`,
  },
  {
    id: 'lop-nang-cao',
    group: 'weather',
    title: 'Các lớp thời tiết khác',
    summary: 'Mở danh sách đầy đủ các lớp thời tiết và ghim lớp hay dùng.',
    keywords: 'lop nang cao tat ca lop thoi tiet ghim',
    body: `Bấm **Tất cả lớp** ở đầu thanh lớp để mở danh sách đầy đủ: mưa, mây, áp suất, tầm nhìn, sét, cảnh báo và nhiều lớp khác.

- Bấm ghim để đưa lớp lên thanh lớp.
- Công cụ **Đọc số liệu** trên thanh công cụ hiện giá trị của các lớp thời tiết tại chỗ con trỏ.`,
  },
];

const STATIC_ALERTS: ArticleText[] = [
  {
    id: 'vung-cam-khai-thac',
    group: 'alerts',
    title: 'Vùng cấm khai thác',
    summary: 'Vùng cấm theo mùa và khu bảo tồn biển, tô theo ngày trên bản đồ.',
    keywords: 'vung cam khai thac mua cam bao ton quy dinh',
    body: `Bật nút **Vùng cấm** ở cuối nhóm Loài cá của thanh lớp.

- **Đỏ gạch chéo**: đang cấm vào ngày đang xem.
- **Vàng cam**: sắp cấm.
- **Xanh ngọc**: khu bảo tồn biển.
- **Xám**: không áp dụng vào ngày này.

Rê chuột để xem tóm tắt; bấm để xem đầy đủ quy định và đường dẫn tới văn bản gốc. Khi bản đồ dời vào vịnh Thái Lan hoặc biển Andaman, lớp tự bật.

> Luôn kiểm tra văn bản chính thức mới nhất của cơ quan quản lý trước khi đánh bắt.`,
  },
  {
    id: 'bao',
    group: 'alerts',
    title: 'Bão và áp thấp nhiệt đới',
    summary: 'Đường đi, vùng gió mạnh và vùng nguy hiểm của bão.',
    keywords: 'bao ap thap nhiet doi typhoon cyclone',
    body: `Lớp bão vẽ vị trí hiện tại, đường đi dự báo và vùng gió mạnh.

- **Hình nón** quanh đường đi là vùng tâm bão có thể đi qua; càng về sau càng rộng.
- Vòng gió cấp 6 và cấp 10 cho biết vùng nguy hiểm cho tàu.

Khi có bão, hãy theo bản tin chính thức và lệnh cấm biển; số liệu trong Pelora chỉ để tham khảo.`,
  },
];

const STATIC_TOOLS: ArticleText[] = [
  {
    id: 'bo-cong-cu',
    group: 'tools',
    title: 'Thanh công cụ bản đồ',
    summary: 'Các nút ở góc trên bên phải bản đồ: quả cầu, đọc số liệu, vị trí, thước đo, vẽ vùng.',
    keywords: 'cong cu thuoc do ve vung qua cau vi tri',
    body: `1. **Quả cầu / 2D**: đổi giữa bản đồ quả cầu và bản đồ phẳng.
2. **Đọc số liệu**: hiện giá trị các lớp thời tiết tại con trỏ.
3. **Vị trí của tôi**: bay đến vị trí máy tính báo.
4. **Thước đo**: bấm liên tiếp trên bản đồ để đo; mỗi đoạn ghi độ dài. Bấm lại nút để xóa.
5. **Vẽ vùng**: bấm các đỉnh, bấm đỉnh đầu để khép vùng, rồi lưu vào tài khoản.
6. **Vùng đánh bắt & trợ lý**: mở ngăn vùng đánh bắt.`,
  },
  {
    id: 'thanh-thoi-gian',
    group: 'tools',
    title: 'Thanh thời gian',
    summary: 'Chọn ngày để xem số liệu quá khứ và dự báo.',
    keywords: 'thanh thoi gian ngay du bao timeline',
    body: `Thanh thời gian ở dưới bản đồ đặt ngày cho mọi lớp.

- Bấm một ngày hoặc dùng mũi tên để lùi, tiến từng ngày.
- Ngày sau hôm nay là **dự báo**; dự báo càng xa càng kém chắc chắn.
- Khi số liệu của một lớp cách ngày chọn quá xa, chú giải hiện cảnh báo.`,
  },
  {
    id: 'vung-danh-bat',
    group: 'tools',
    title: 'Vùng đánh bắt đã lưu',
    summary: 'Vẽ vùng, lưu vào tài khoản và xem tóm tắt điều kiện biển trong vùng.',
    keywords: 'vung danh bat luu zone tom tat',
    body: `1. Bấm **Vẽ vùng** trên thanh công cụ và vẽ vùng.
2. Trong ngăn **Vùng đánh bắt & AI**, đặt tên và bấm **Lưu**.
3. Vùng đã lưu hiện trên bản đồ ở mọi máy bạn đăng nhập.

Chọn một vùng để xem tóm tắt nhiệt độ, sóng, diệp lục và loài phù hợp, hoặc gửi vùng cho trợ lý kèm câu hỏi. **Lưu trữ** để ẩn vùng không còn dùng.`,
  },
];

const STATIC_VESSEL: ArticleText[] = [
  {
    id: 'ais',
    group: 'vessel',
    title: 'AIS: tàu quanh bạn',
    summary: 'Kết nối máy thu AIS, xem tàu trên bản đồ và lịch sử hành trình.',
    keywords: 'ais tau thu phat ket noi nmea lich su hanh trinh mmsi',
    body: `Pelora nhận tín hiệu từ máy thu AIS và GPS của tàu rồi vẽ các tàu trên bản đồ.

## Kết nối máy thu
Mở thẻ **AIS**, phần **Kết nối**:
- **Tự động**: Pelora tự tìm máy thu cắm cổng USB/serial và máy thu phát qua mạng Wi-Fi của tàu.
- **Thêm nguồn**: nhập cổng UDP, địa chỉ TCP hoặc gpsd nếu bạn biết.
- Mỗi nguồn hiện trạng thái (đang nhận, đang thử lại, lỗi) và lỗi gần nhất kèm lý do.

## Trên bản đồ
Tàu nhận được trong 30 phút gần nhất hiện trên bản đồ kèm tên; tàu của bạn có vạch hướng đi phía trước. Bấm vào tàu để xem tên, MMSI, tốc độ.

## Lịch sử
Phần **Lịch sử** giữ vị trí các tàu trong 180 ngày. Nhập **MMSI của tàu mình** để Pelora nhận ra tàu bạn. Chọn một tàu để vẽ hành trình và kéo con trỏ phát lại.`,
  },
  {
    id: 'tro-ly',
    group: 'vessel',
    title: 'Trợ lý AI',
    summary: 'Hỏi về điều kiện đánh bắt, tàu quanh bạn, vùng cấm và cách dùng ứng dụng.',
    keywords: 'tro ly ai hoi dap chat',
    body: `Trợ lý ở bảng bên phải (thẻ **Trợ lý**, hoặc **Ctrl + J**).

Có thể hỏi, ví dụ:
- "Quanh tàu tôi có những tàu nào trong 10 hải lý?"
- "Ngày mai vùng Hoàng Sa sóng bao nhiêu?"
- "Cá ngừ vây vàng tuần này ở đâu?"
- "Cách tải dữ liệu cho chuyến đi?"

Trợ lý đọc bản đồ đang mở, vị trí tàu, vùng đã lưu và sổ ngư trường. Nó có thể dời bản đồ, vẽ biểu đồ và đề xuất bật lớp: bạn bấm **Áp dụng** mới thay đổi. Bấm **Dừng** để ngắt câu trả lời. Các cuộc trò chuyện được lưu trên máy này.

Trợ lý cần mạng và tài khoản đã đăng nhập.`,
  },
  {
    id: 'so-ngu-truong',
    group: 'vessel',
    title: 'Sổ ngư trường',
    summary: 'Lưu các điểm đánh bắt tốt, kèm loài, độ sâu, ghi chú và đánh giá.',
    keywords: 'so ngu truong diem cau luu diem spot',
    body: `Sổ ngư trường nằm ở thẻ **Ngư trường** của bảng trợ lý.

- **Thêm điểm**: nhập tọa độ hoặc dùng vị trí tàu hiện tại.
- Ghi tên, loài, độ sâu, số sao và ghi chú.
- Các điểm hiện trên bản đồ; bấm điểm để sửa hoặc hỏi trợ lý về điều kiện ở đó.

Sổ được lưu trên máy này, không cần mạng. Có thể nhờ trợ lý: "Lưu vị trí hiện tại là bãi mực, sâu 60 m".`,
  },
];

const STATIC_UNITS: ArticleText[] = [
  {
    id: 'doi-don-vi',
    group: 'units',
    title: 'Đơn vị đo',
    summary: 'Hải lý, hải lý/giờ, độ phút và các đơn vị trên bản đồ.',
    keywords: 'don vi hai ly knot do phut',
    body: `| Đại lượng | Đơn vị | Quy đổi |
|---|---|---|
| Khoảng cách | hải lý | 1 hải lý = 1,852 km |
| Tốc độ, dòng chảy | hải lý/giờ | 1 hải lý/giờ ≈ 0,51 m/s |
| Tọa độ | độ, phút | 10°30′ = 10,5° |
| Độ sâu, sóng | m | |
| Nhiệt độ | °C | |

Thước đo ghi độ dài theo km; nhân 0,54 để ra hải lý.`,
  },
  {
    id: 'doc-so-lieu',
    group: 'units',
    title: 'Đọc số liệu tại một điểm',
    summary: 'Thanh trạng thái hiện tọa độ và giá trị mọi lớp đang bật dưới con trỏ.',
    keywords: 'doc so lieu thanh trang thai toa do con tro',
    body: `Rê chuột trên biển: thanh trạng thái ở dưới hiện tọa độ (độ phút) và giá trị của từng lớp đang bật tại điểm đó.

- Ô trống nghĩa là không có số liệu (bị mây che, trên đất liền hoặc ngoài vùng).
- Giá trị có dấu ≈ là nội suy giữa các ô gần nhất.`,
  },
  {
    id: 'do-tin-cay',
    group: 'units',
    title: 'Độ tin cậy của số liệu',
    summary: 'Số liệu đến từ đâu và tin được đến mức nào.',
    keywords: 'do tin cay nguon so lieu sai so',
    body: `- **Vệ tinh** (nhiệt độ, diệp lục): đo thật, nhưng mất khi có mây và trễ một ngày.
- **Mô hình** (dòng chảy, độ mặn, sóng, sinh thái): liền mạch và có dự báo, nhưng chi tiết nhỏ có thể sai.
- **Dự báo**: càng xa càng kém chắc chắn; sau 5 ngày chỉ nên xem xu hướng.
- **Điểm loài cá**: là khả năng nước hợp với loài, không phải số cá.

Khi số liệu khác với điều bạn thấy trên biển, hãy tin vào mắt mình.`,
  },
];

const ARTICLES: ArticleText[] = [
  ...STATIC_START,
  ...STATIC_DISPLAY,
  ...OCEAN_LAYERS.map((layer) => oceanArticle(layer, 'vi', LABELS, DISCLAIMER_SHORT)),
  ...STATIC_FISH,
  ...STATIC_WEATHER,
  ...STATIC_ALERTS,
  ...STATIC_TOOLS,
  ...STATIC_VESSEL,
  ...STATIC_UNITS,
];

export const vi: GuideLanguageModule = {
  language: 'vi',
  ARTICLES,
  GROUPS: {
    start: 'Bắt đầu',
    display: 'Kiểu hiển thị lớp',
    ocean: 'Lớp hải dương',
    fish: 'Lớp loài cá',
    weather: 'Lớp thời tiết',
    alerts: 'Bão và vùng cấm',
    tools: 'Công cụ bản đồ',
    vessel: 'Tàu, trợ lý, ngư trường',
    units: 'Đo đạc và đơn vị',
  },
  DISCLAIMER,
  DISCLAIMER_SHORT,
  OCEAN_LAYERS,
  SPECIES,
  LABELS,
};
