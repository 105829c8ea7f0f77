// The native AIS receivers report in Vietnamese only; this table turns each of their
// messages into the user's language. A row matches the whole trimmed message; "$n" in a
// replacement stands for the n-th captured group, itself translated when it is one of
// these messages (a save failure that carries a normalization message, say).
import type { Language } from '../i18n/locale';
import { DISK_FULL } from '../native/nativeTexts';

interface NativeRow {
  pattern: RegExp;
  en: string;
  th: string;
  zhCN: string;
  zhTW: string;
}

function row(pattern: RegExp, en: string, th: string, zhCN: string, zhTW: string): NativeRow {
  return { pattern, en, th, zhCN, zhTW };
}

// A row for a whole message the general native table already words in every language.
function wholeMessage(words: Record<Language, string>): NativeRow {
  const literal = words.vi.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return row(new RegExp(`^${literal}$`), words.en, words.th, words['zh-CN'], words['zh-TW']);
}

export const NATIVE_ROWS: readonly NativeRow[] = [
  row(
    /^Không đọc được (.+?): (.+)$/,
    'Could not read $1: $2',
    'อ่าน $1 ไม่ได้: $2',
    '无法读取 $1：$2',
    '無法讀取 $1：$2',
  ),
  row(
    /^nội dung không phải văn bản UTF-8 hợp lệ$/,
    'the content is not valid UTF-8 text',
    'เนื้อหาไม่ใช่ข้อความ UTF-8 ที่ถูกต้อง',
    '内容不是有效的 UTF-8 文本',
    '內容不是有效的 UTF-8 文字',
  ),
  row(
    /^Không lưu được cấu hình: (.+)$/,
    'Could not save the settings: $1',
    'บันทึกการตั้งค่าไม่ได้: $1',
    '无法保存设置：$1',
    '無法儲存設定：$1',
  ),
  row(
    /^Không khởi động được kết nối: (.+)$/,
    'Could not start the connection: $1',
    'เริ่มการเชื่อมต่อไม่ได้: $1',
    '无法启动连接：$1',
    '無法啟動連線：$1',
  ),
  row(
    /^Không tìm thấy kết nối (.+)$/,
    'Connection $1 not found',
    'ไม่พบการเชื่อมต่อ $1',
    '找不到连接 $1',
    '找不到連線 $1',
  ),
  row(
    /^Cổng UDP phải lớn hơn 0$/,
    'The UDP port must be greater than 0',
    'พอร์ต UDP ต้องมากกว่า 0',
    'UDP 端口必须大于 0',
    'UDP 連接埠必須大於 0',
  ),
  row(
    /^Không mở được cổng UDP (\S+): (.+)$/,
    'Could not open UDP port $1: $2',
    'เปิดพอร์ต UDP $1 ไม่ได้: $2',
    '无法打开 UDP 端口 $1：$2',
    '無法開啟 UDP 連接埠 $1：$2',
  ),
  row(
    /^Không mở được UDP (\S+)$/,
    'Could not open UDP $1',
    'เปิด UDP $1 ไม่ได้',
    '无法打开 UDP $1',
    '無法開啟 UDP $1',
  ),
  row(
    /^Không có quyền mở cổng UDP (\S+)$/,
    'No permission to open UDP port $1',
    'ไม่มีสิทธิ์เปิดพอร์ต UDP $1',
    '没有权限打开 UDP 端口 $1',
    '沒有權限開啟 UDP 連接埠 $1',
  ),
  row(
    /^Cổng (.+?) đang được ứng dụng khác dùng hoặc thiết bị không phản hồi$/,
    'Port $1 is used by another app or the device is not responding',
    'พอร์ต $1 ถูกแอปอื่นใช้อยู่หรืออุปกรณ์ไม่ตอบสนอง',
    '端口 $1 正被其他应用使用或设备无响应',
    '連接埠 $1 正被其他應用程式使用或裝置無回應',
  ),
  row(
    /^Không thấy cổng (.+?) \(cáp đã rút\?\)$/,
    'Port $1 not found (cable unplugged?)',
    'ไม่พบพอร์ต $1 (ถอดสายแล้ว?)',
    '找不到端口 $1（线缆已拔出？）',
    '找不到連接埠 $1（纜線已拔除？）',
  ),
  row(
    /^Không có quyền mở cổng (.+?) \(thêm tài khoản vào nhóm dialout\)$/,
    'No permission to open port $1 (add your account to the dialout group)',
    'ไม่มีสิทธิ์เปิดพอร์ต $1 (เพิ่มบัญชีของคุณในกลุ่ม dialout)',
    '没有权限打开端口 $1（请将您的账户加入 dialout 组）',
    '沒有權限開啟連接埠 $1（請將您的帳戶加入 dialout 群組）',
  ),
  row(
    /^Không có quyền mở cổng (.+)$/,
    'No permission to open port $1',
    'ไม่มีสิทธิ์เปิดพอร์ต $1',
    '没有权限打开端口 $1',
    '沒有權限開啟連接埠 $1',
  ),
  row(
    /^Không mở được cổng (.+?): (.+)$/,
    'Could not open port $1: $2',
    'เปิดพอร์ต $1 ไม่ได้: $2',
    '无法打开端口 $1：$2',
    '無法開啟連接埠 $1：$2',
  ),
  row(
    /^Không thấy dữ liệu NMEA ở các tốc độ (.+)$/,
    'No NMEA data at baud rates $1',
    'ไม่พบข้อมูล NMEA ที่อัตราบอด $1',
    '在波特率 $1 下未发现 NMEA 数据',
    '在鮑率 $1 下未發現 NMEA 資料',
  ),
  row(
    /^Dữ liệu không còn là NMEA, đang dò lại tốc độ baud$/,
    'Data is no longer NMEA, detecting the baud rate again',
    'ข้อมูลไม่ใช่ NMEA แล้ว กำลังตรวจหาอัตราบอดใหม่',
    '数据已不是 NMEA，正在重新检测波特率',
    '資料已不是 NMEA，正在重新偵測鮑率',
  ),
  row(
    /^Cổng chưa gửi dữ liệu, đang chờ…$/,
    'The port has not sent data yet, waiting…',
    'พอร์ตยังไม่ส่งข้อมูล กำลังรอ…',
    '端口尚未发送数据，正在等待…',
    '連接埠尚未傳送資料，正在等待…',
  ),
  row(
    /^Không có dữ liệu từ (.+?) trong (\d+) giây, đang kết nối lại$/,
    'No data from $1 for $2 s, reconnecting',
    'ไม่มีข้อมูลจาก $1 นาน $2 วินาที กำลังเชื่อมต่อใหม่',
    '$1 已 $2 秒没有数据，正在重新连接',
    '$1 已 $2 秒沒有資料，正在重新連線',
  ),
  row(
    /^Không có dữ liệu trong (\d+) giây, đang mở lại cổng$/,
    'No data for $1 s, reopening the port',
    'ไม่มีข้อมูลนาน $1 วินาที กำลังเปิดพอร์ตใหม่',
    '已 $1 秒没有数据，正在重新打开端口',
    '已 $1 秒沒有資料，正在重新開啟連接埠',
  ),
  row(
    /^Hết thời gian kết nối tới (.+)$/,
    'Connection to $1 timed out',
    'การเชื่อมต่อไปยัง $1 หมดเวลา',
    '连接 $1 超时',
    '連線 $1 逾時',
  ),
  row(/^Không tìm thấy máy (.+)$/, 'Host $1 not found', 'ไม่พบเครื่อง $1', '找不到主机 $1', '找不到主機 $1'),
  row(
    /^Không kết nối được (.+?): (.+)$/,
    'Could not connect to $1: $2',
    'เชื่อมต่อ $1 ไม่ได้: $2',
    '无法连接 $1：$2',
    '無法連線 $1：$2',
  ),
  row(/^Cổng (\S+)$/, 'Port $1', 'พอร์ต $1', '端口 $1', '連接埠 $1'),
  row(/^Máy này (.+)$/, 'This computer $1', 'เครื่องนี้ $1', '本机 $1', '本機 $1'),

  // The other messages the links and the store put in a status or an error.
  row(
    /^Cổng UDP (\S+) đang bị một ứng dụng khác chiếm riêng \(không cho dùng chung\)\. Hãy tắt ứng dụng đó hoặc chọn cổng khác\.$/,
    'UDP port $1 is held by another app that does not share it. Close that app or choose another port.',
    'พอร์ต UDP $1 ถูกแอปอื่นยึดไว้โดยไม่แบ่งใช้ ปิดแอปนั้นหรือเลือกพอร์ตอื่น',
    'UDP 端口 $1 被其他应用独占（不允许共用）。请关闭该应用或选择其他端口。',
    'UDP 連接埠 $1 被其他應用程式獨占（不允許共用）。請關閉該應用程式或選擇其他連接埠。',
  ),
  row(
    /^Lỗi nhận UDP (\S+): (.+)$/,
    'UDP $1 receive error: $2',
    'รับข้อมูล UDP $1 ผิดพลาด: $2',
    'UDP $1 接收错误：$2',
    'UDP $1 接收錯誤：$2',
  ),
  row(
    /^Mất kết nối cổng: (.+)$/,
    'Lost the port: $1',
    'ขาดการเชื่อมต่อพอร์ต: $1',
    '端口连接中断：$1',
    '連接埠連線中斷：$1',
  ),
  row(
    /^Mất kết nối (.+?): (.+)$/,
    'Lost the connection to $1: $2',
    'ขาดการเชื่อมต่อกับ $1: $2',
    '与 $1 的连接中断：$2',
    '與 $1 的連線中斷：$2',
  ),
  row(
    /^(.+?) từ chối kết nối \(chưa bật máy chủ NMEA\?\)$/,
    '$1 refused the connection (NMEA server not on?)',
    '$1 ปฏิเสธการเชื่อมต่อ (ยังไม่เปิดเซิร์ฟเวอร์ NMEA?)',
    '$1 拒绝连接（未开启 NMEA 服务器？）',
    '$1 拒絕連線（未開啟 NMEA 伺服器？）',
  ),
  row(
    /^(.+?) đã đóng kết nối$/,
    '$1 closed the connection',
    '$1 ปิดการเชื่อมต่อแล้ว',
    '$1 已关闭连接',
    '$1 已關閉連線',
  ),
  row(
    /^Lỗi ghi lịch sử AIS: (.+)$/,
    'Could not write the AIS history: $1',
    'บันทึกประวัติ AIS ไม่ได้: $1',
    '无法写入 AIS 历史：$1',
    '無法寫入 AIS 歷史：$1',
  ),
  row(
    /^tệp lớn hơn (\d+) byte$/,
    'the file is larger than $1 bytes',
    'ไฟล์ใหญ่กว่า $1 ไบต์',
    '文件大于 $1 字节',
    '檔案大於 $1 位元組',
  ),
  row(
    /^không phải một tệp thông thường$/,
    'it is not a regular file',
    'ไม่ใช่ไฟล์ปกติ',
    '不是普通文件',
    '不是一般檔案',
  ),
  row(
    /^Tệp cấu hình (.+?) bị hỏng: (.+)$/,
    'The settings file $1 is damaged: $2',
    'ไฟล์การตั้งค่า $1 เสียหาย: $2',
    '设置文件 $1 已损坏：$2',
    '設定檔 $1 已損壞：$2',
  ),
  row(
    /^Nguồn UDP "(.*)" cần số cổng từ 1 đến 65535$/,
    'The UDP source "$1" needs a port from 1 to 65535',
    'แหล่ง UDP "$1" ต้องมีหมายเลขพอร์ต 1 ถึง 65535',
    'UDP 来源“$1”需要 1 到 65535 的端口号',
    'UDP 來源「$1」需要 1 到 65535 的連接埠號',
  ),
  row(
    /^Nguồn TCP "(.*)" cần địa chỉ máy \(host\) và cổng$/,
    'The TCP source "$1" needs a host and a port',
    'แหล่ง TCP "$1" ต้องมีที่อยู่เครื่อง (host) และพอร์ต',
    'TCP 来源“$1”需要主机地址和端口',
    'TCP 來源「$1」需要主機位址和連接埠',
  ),
  row(
    /^Nguồn cổng nối tiếp "(.*)" cần đường dẫn cổng \(ví dụ (\S+) hoặc (\S+)\)$/,
    'The serial source "$1" needs a port path (e.g. $2 or $3)',
    'แหล่งพอร์ตอนุกรม "$1" ต้องมีพาธของพอร์ต (เช่น $2 หรือ $3)',
    '串口来源“$1”需要端口路径（例如 $2 或 $3）',
    '序列埠來源「$1」需要連接埠路徑（例如 $2 或 $3）',
  ),
  row(
    /^Tốc độ baud (\d+) không hợp lệ$/,
    'Baud rate $1 is not valid',
    'อัตราบอด $1 ไม่ถูกต้อง',
    '波特率 $1 无效',
    '鮑率 $1 無效',
  ),
  row(/^mới$/, 'new', 'ใหม่', '新', '新'),
  row(
    /^Không mở được cổng (\S+)$/,
    'Could not open port $1',
    'เปิดพอร์ต $1 ไม่ได้',
    '无法打开端口 $1',
    '無法開啟連接埠 $1',
  ),
  row(
    /^Không nhận được câu NMEA hợp lệ \(đã thử (.+)\)$/,
    'No valid NMEA sentence received (tried $1)',
    'ไม่ได้รับประโยค NMEA ที่ถูกต้อง (ลองแล้ว $1)',
    '未收到有效的 NMEA 语句（已尝试 $1）',
    '未收到有效的 NMEA 語句（已嘗試 $1）',
  ),
  row(/^Cấu hình không hợp lệ$/, 'Invalid settings', 'การตั้งค่าไม่ถูกต้อง', '设置无效', '設定無效'),
  // Also inside "Lỗi ghi lịch sử AIS: …" and "Không lưu được cấu hình: …".
  wholeMessage(DISK_FULL),
];

const VIETNAMESE_LETTER = /[àáạảãâầấậẩẫăằắặẳẵèéẹẻẽêềếệểễìíịỉĩòóọỏõôồốộổỗơờớợởỡùúụủũưừứựửữỳýỵỷỹđ]/i;

export function hasVietnameseLetter(text: string): boolean {
  return VIETNAMESE_LETTER.test(text);
}

function replacementOf(row: NativeRow, language: Language): string {
  if (language === 'zh-TW') return row.zhTW;
  if (language === 'zh-CN') return row.zhCN;
  if (language === 'th') return row.th;
  return row.en;
}

// A captured group goes through the table again at most this deep.
const MAX_NESTING = 3;

function translate(text: string, language: Language, depth: number): string | null {
  const trimmed = text.trim();
  for (const candidate of NATIVE_ROWS) {
    const match = candidate.pattern.exec(trimmed);
    if (!match) continue;
    return replacementOf(candidate, language).replace(/\$(\d)/g, (_, n: string) => {
      const group = match[Number(n)] ?? '';
      if (depth >= MAX_NESTING || !hasVietnameseLetter(group)) return group;
      return translate(group, language, depth + 1) ?? group;
    });
  }
  return null;
}

// The native message in `language`, or null when it is Vietnamese or no row matches.
export function translateNativeMessage(text: string, language: Language): string | null {
  if (language === 'vi') return null;
  return translate(text, language, 0);
}
