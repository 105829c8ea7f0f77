// The native side's fixed messages in the page's language. Native commands refuse with
// their Vietnamese texts (stored logs, tests and the assistant know them so); the page
// shows each by that exact wording in the five languages. A message that names a value
// after its head ("Tọa độ không hợp lệ: 91, 200") keeps the value.
import { REQUEST_TEXTS } from '../http/requestTexts';
import { languageOf, storedOrBrowserTag, type Language } from '../i18n/locale';

type Words = Record<Language, string>;

function words(vi: string, en: string, th: string, zhCN: string, zhTW: string): Words {
  return { vi, en, th, 'zh-CN': zhCN, 'zh-TW': zhTW };
}

// The refusals of a signed update package that is not the release advertised; the update
// notice never forces such an update again.
export const UPDATE_PACKAGE_REFUSALS: readonly Words[] = [
  words(
    'Không đọc được tên và phiên bản của gói cập nhật',
    'The update package’s name and version could not be read',
    'อ่านชื่อและเวอร์ชันของแพ็กเกจอัปเดตไม่ได้',
    '无法读取更新包的名称和版本',
    '無法讀取更新套件的名稱和版本',
  ),
  words(
    'Gói cập nhật không phải của Solvane Pelora',
    'The update package is not Solvane Pelora’s',
    'แพ็กเกจอัปเดตนี้ไม่ใช่ของ Solvane Pelora',
    '此更新包不属于 Solvane Pelora',
    '此更新套件不屬於 Solvane Pelora',
  ),
  words(
    'Phiên bản trong gói cập nhật khác phiên bản được công bố',
    'The update package holds another version than the one announced',
    'เวอร์ชันในแพ็กเกจอัปเดตไม่ตรงกับเวอร์ชันที่ประกาศไว้',
    '更新包中的版本与公布的版本不一致',
    '更新套件中的版本與公布的版本不一致',
  ),
  words(
    'Gói cập nhật không mới hơn bản đang cài',
    'The update package is not newer than the installed version',
    'แพ็กเกจอัปเดตไม่ใหม่กว่าเวอร์ชันที่ติดตั้งอยู่',
    '更新包并不比已安装的版本新',
    '更新套件並不比已安裝的版本新',
  ),
];

// Any write of the native side on a full disk: the stores, the AIS settings file, the
// update download.
export const DISK_FULL: Words = words(
  'Ổ đĩa đã đầy, không lưu thêm được dữ liệu. Hãy xóa bớt tệp trên máy này.',
  'The disk is full; no more data can be saved. Delete some files on this computer.',
  'ดิสก์เต็มแล้ว บันทึกข้อมูลเพิ่มไม่ได้ กรุณาลบไฟล์บางส่วนในเครื่องนี้',
  '磁盘已满，无法再保存数据。请删除本机上的一些文件。',
  '磁碟已滿，無法再儲存資料。請刪除本機上的一些檔案。',
);

// What each proxy says of a peer it cannot reach: the authenticated proxy of the backend,
// the general proxy of the maker's other hosts. The page says the same of a request the
// network in front turned away.
export const BACKEND_UNREACHABLE: Words = words(
  'Không kết nối được máy chủ Pelora. Kiểm tra mạng (Internet/VSAT) rồi thử lại.',
  'Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.',
  'เชื่อมต่อเซิร์ฟเวอร์ Pelora ไม่ได้ ตรวจสอบเครือข่าย (อินเทอร์เน็ต/VSAT) แล้วลองอีกครั้ง',
  '连不上 Pelora 服务器。请检查网络（互联网/VSAT）后再试。',
  '連不上 Pelora 伺服器。請檢查網路（網際網路/VSAT）後再試。',
);
export const MAKER_HOST_UNREACHABLE: Words = words(
  'Không kết nối được máy chủ Solvane',
  'Cannot reach the Solvane server',
  'เชื่อมต่อเซิร์ฟเวอร์ Solvane ไม่ได้',
  '连不上 Solvane 服务器',
  '連不上 Solvane 伺服器',
);

// A rate limiter in front of the maker's servers asking for time (429) with no words of
// its own: the page's requests and the native account commands say so alike.
export const TOO_MANY_REQUESTS: Words = words(
  'Bạn đã thao tác quá nhiều lần. Thử lại sau ít phút.',
  'Too many requests. Try again in a few minutes.',
  'ทำรายการบ่อยเกินไป กรุณาลองใหม่ในอีกไม่กี่นาที',
  '请求过于频繁。请过几分钟再试。',
  '請求過於頻繁。請過幾分鐘再試。',
);

// Whole messages.
export const NATIVE_MESSAGES: readonly Words[] = [
  DISK_FULL,
  BACKEND_UNREACHABLE,
  TOO_MANY_REQUESTS,
  // Updates.
  words(
    'Chưa có bản cập nhật nào để cài',
    'There is no update to install',
    'ยังไม่มีอัปเดตให้ติดตั้ง',
    '还没有可安装的更新',
    '還沒有可安裝的更新',
  ),
  ...UPDATE_PACKAGE_REFUSALS,
  // A page or an empty body in the package's place: a failed download, asked again.
  words(
    'Tệp tải về không phải gói cập nhật',
    'What was downloaded is not an update package',
    'ไฟล์ที่ดาวน์โหลดมาไม่ใช่แพ็กเกจอัปเดต',
    '下载的文件不是更新包',
    '下載的檔案不是更新套件',
  ),
  words(
    'Bản cập nhật đang được cài',
    'The update is already being installed',
    'กำลังติดตั้งอัปเดตอยู่',
    '更新正在安装中',
    '更新正在安裝中',
  ),
  // The proxies to the maker's hosts.
  words(
    'Thiếu tên đăng nhập hoặc mật khẩu',
    'The username or password is missing',
    'ไม่มีชื่อผู้ใช้หรือรหัสผ่าน',
    '缺少用户名或密码',
    '缺少使用者名稱或密碼',
  ),
  words(
    'Không kết nối được máy chủ đăng nhập',
    'Cannot reach the sign-in server',
    'เชื่อมต่อเซิร์ฟเวอร์เข้าสู่ระบบไม่ได้',
    '连不上登录服务器',
    '連不上登入伺服器',
  ),
  words(
    'Máy chủ đăng nhập trả dữ liệu không đọc được',
    'The sign-in server sent an answer that cannot be read',
    'เซิร์ฟเวอร์เข้าสู่ระบบส่งข้อมูลที่อ่านไม่ได้',
    '登录服务器返回的数据无法读取',
    '登入伺服器傳回的資料無法讀取',
  ),
  words('Yêu cầu thất bại', 'The request failed', 'คำขอไม่สำเร็จ', '请求失败', '請求失敗'),
  words(
    'Phương thức không được phép',
    'This method is not allowed',
    'ไม่อนุญาตให้ใช้วิธีนี้',
    '不允许使用此方法',
    '不允許使用此方法',
  ),
  MAKER_HOST_UNREACHABLE,
  words(
    'Không đọc được phản hồi',
    'The answer could not be read',
    'อ่านคำตอบไม่ได้',
    '无法读取回复',
    '無法讀取回覆',
  ),
  words('Phản hồi quá lớn', 'The answer is too large', 'คำตอบมีขนาดใหญ่เกินไป', '回复太大', '回覆太大'),
  words(
    'API không thuộc Solvane',
    'This API does not belong to Solvane',
    'API นี้ไม่ใช่ของ Solvane',
    '此 API 不属于 Solvane',
    '此 API 不屬於 Solvane',
  ),
  words('URL không hợp lệ', 'The address is not valid', 'ที่อยู่ไม่ถูกต้อง', '地址无效', '位址無效'),
  words(
    'Chỉ gọi HTTPS của Solvane',
    'Only Solvane’s HTTPS addresses can be called',
    'เรียกได้เฉพาะที่อยู่ HTTPS ของ Solvane',
    '只能调用 Solvane 的 HTTPS 地址',
    '只能呼叫 Solvane 的 HTTPS 位址',
  ),
  // The same refusal as the page's own routing gives.
  REQUEST_TEXTS.adminLoginRefused,
  // The fishing-spot book.
  words(
    'Thiếu tọa độ ngư trường (lat, lon)',
    'The fishing ground’s coordinates (lat, lon) are missing',
    'ไม่มีพิกัดของแหล่งประมง (lat, lon)',
    '缺少渔场坐标（lat, lon）',
    '缺少漁場座標（lat, lon）',
  ),
  words(
    'Đã đủ 2000 ngư trường, hãy xóa bớt trước khi lưu thêm',
    'The book already holds 2000 fishing grounds; delete some before saving more',
    'บันทึกแหล่งประมงครบ 2000 แห่งแล้ว กรุณาลบบางแห่งก่อนบันทึกเพิ่ม',
    '已保存 2000 个渔场，请先删除一些再保存',
    '已儲存 2000 個漁場，請先刪除一些再儲存',
  ),
  words(
    'Không đọc lại được ngư trường vừa lưu',
    'The fishing ground just saved could not be read back',
    'อ่านแหล่งประมงที่เพิ่งบันทึกกลับมาไม่ได้',
    '无法读回刚保存的渔场',
    '無法讀回剛儲存的漁場',
  ),
  words(
    'Ngư trường cần có tên',
    'The fishing ground needs a name',
    'แหล่งประมงต้องมีชื่อ',
    '渔场需要名称',
    '漁場需要名稱',
  ),
  words(
    'Đánh giá phải từ 1 đến 5',
    'The rating must be from 1 to 5',
    'คะแนนต้องอยู่ระหว่าง 1 ถึง 5',
    '评分必须在 1 到 5 之间',
    '評分必須在 1 到 5 之間',
  ),
];

// Heads of messages that go on with a value.
export const NATIVE_MESSAGE_HEADS: readonly Words[] = [
  words(
    'Địa chỉ cập nhật không hợp lệ: ',
    'The update address is not valid: ',
    'ที่อยู่สำหรับอัปเดตไม่ถูกต้อง: ',
    '更新地址无效：',
    '更新位址無效：',
  ),
  words(
    'Không có ngư trường #',
    'There is no fishing ground #',
    'ไม่มีแหล่งประมง #',
    '没有渔场 #',
    '沒有漁場 #',
  ),
  words('Tọa độ không hợp lệ: ', 'Invalid coordinates: ', 'พิกัดไม่ถูกต้อง: ', '坐标无效：', '座標無效：'),
  words('Độ sâu không hợp lệ: ', 'Invalid depth: ', 'ความลึกไม่ถูกต้อง: ', '深度无效：', '深度無效：'),
];

// `message` in `language` when it is one of the native side's fixed messages, else as it is.
export function nativeText(message: string, language: Language = languageOf(storedOrBrowserTag())): string {
  const whole = NATIVE_MESSAGES.find((texts) => texts.vi === message);
  if (whole) return whole[language];
  const head = NATIVE_MESSAGE_HEADS.find((texts) => message.startsWith(texts.vi));
  return head ? head[language] + message.slice(head.vi.length) : message;
}
