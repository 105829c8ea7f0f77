// The account menu's and account centre's words in five languages.
import { useLanguage } from '../i18n/LocaleProvider';
import { fillPlaceholders, type Language, type LanguageRule } from '../i18n/locale';

// The default rule: a Macau tag reads as Traditional Chinese, anything unknown as Vietnamese.
export const ACCOUNT_RULE: LanguageRule = {};

type Words = Record<Language, string>;

export const ACCOUNT_TEXTS = {
  account: { vi: 'Tài khoản', en: 'Account', th: 'บัญชี', 'zh-CN': '账户', 'zh-TW': '帳戶' },
  accountCentre: {
    vi: 'Trung tâm tài khoản',
    en: 'Account centre',
    th: 'ศูนย์บัญชี',
    'zh-CN': '账户中心',
    'zh-TW': '帳戶中心',
  },
  profile: { vi: 'Hồ sơ', en: 'Profile', th: 'โปรไฟล์', 'zh-CN': '个人资料', 'zh-TW': '個人資料' },
  devices: { vi: 'Thiết bị', en: 'Devices', th: 'อุปกรณ์', 'zh-CN': '设备', 'zh-TW': '裝置' },
  signOut: { vi: 'Đăng xuất', en: 'Sign out', th: 'ออกจากระบบ', 'zh-CN': '退出登录', 'zh-TW': '登出' },
  profileSaved: {
    vi: 'Đã lưu hồ sơ',
    en: 'Profile saved',
    th: 'บันทึกโปรไฟล์แล้ว',
    'zh-CN': '个人资料已保存',
    'zh-TW': '個人資料已儲存',
  },
  notDone: {
    vi: 'Chưa thực hiện được. Vui lòng thử lại sau.',
    en: 'That did not work. Try again later.',
    th: 'ดำเนินการไม่สำเร็จ โปรดลองอีกครั้งภายหลัง',
    'zh-CN': '操作未成功，请稍后再试。',
    'zh-TW': '操作未成功，請稍後再試。',
  },
  fullName: { vi: 'Họ và tên', en: 'Full name', th: 'ชื่อ-นามสกุล', 'zh-CN': '姓名', 'zh-TW': '姓名' },
  email: { vi: 'Email', en: 'Email', th: 'อีเมล', 'zh-CN': '电子邮箱', 'zh-TW': '電子郵件' },
  emailHint: {
    vi: 'Bạn đăng nhập bằng email này. Liên hệ bộ phận hỗ trợ nếu muốn đổi.',
    en: 'You sign in with this email. Contact support to change it.',
    th: 'คุณใช้อีเมลนี้เข้าสู่ระบบ ติดต่อฝ่ายสนับสนุนหากต้องการเปลี่ยน',
    'zh-CN': '您使用此邮箱登录。如需更改，请联系客服。',
    'zh-TW': '您使用此電子郵件登入。如需變更，請聯絡客服。',
  },
  phone: { vi: 'Số điện thoại', en: 'Phone', th: 'โทรศัพท์', 'zh-CN': '电话', 'zh-TW': '電話' },
  country: { vi: 'Quốc gia', en: 'Country', th: 'ประเทศ', 'zh-CN': '国家/地区', 'zh-TW': '國家/地區' },
  notChosen: { vi: 'Chưa chọn', en: 'Not chosen', th: 'ยังไม่ได้เลือก', 'zh-CN': '未选择', 'zh-TW': '未選擇' },
  language: { vi: 'Ngôn ngữ', en: 'Language', th: 'ภาษา', 'zh-CN': '语言', 'zh-TW': '語言' },
  vessel: { vi: 'Tàu cá', en: 'Vessel', th: 'เรือ', 'zh-CN': '船只', 'zh-TW': '船隻' },
  vesselName: { vi: 'Tên tàu', en: 'Vessel name', th: 'ชื่อเรือ', 'zh-CN': '船名', 'zh-TW': '船名' },
  vesselRegNo: {
    vi: 'Số đăng ký tàu',
    en: 'Vessel registration no.',
    th: 'เลขทะเบียนเรือ',
    'zh-CN': '船舶登记号',
    'zh-TW': '船舶登記號碼',
  },
  homePort: { vi: 'Cảng cá nhà', en: 'Home port', th: 'ท่าเรือประจำ', 'zh-CN': '母港', 'zh-TW': '母港' },
  saveChanges: {
    vi: 'Lưu thay đổi',
    en: 'Save changes',
    th: 'บันทึกการเปลี่ยนแปลง',
    'zh-CN': '保存更改',
    'zh-TW': '儲存變更',
  },
  security: { vi: 'Bảo mật', en: 'Security', th: 'ความปลอดภัย', 'zh-CN': '安全', 'zh-TW': '安全性' },
  signOutHint: {
    vi: 'Đăng xuất khỏi máy tính này.',
    en: 'Sign out of this computer.',
    th: 'ออกจากระบบบนคอมพิวเตอร์เครื่องนี้',
    'zh-CN': '在这台电脑上退出登录。',
    'zh-TW': '在這台電腦上登出。',
  },
  changePassword: {
    vi: 'Đổi mật khẩu',
    en: 'Change password',
    th: 'เปลี่ยนรหัสผ่าน',
    'zh-CN': '修改密码',
    'zh-TW': '變更密碼',
  },
  currentPassword: {
    vi: 'Mật khẩu hiện tại',
    en: 'Current password',
    th: 'รหัสผ่านปัจจุบัน',
    'zh-CN': '当前密码',
    'zh-TW': '目前的密碼',
  },
  newPassword: {
    vi: 'Mật khẩu mới',
    en: 'New password',
    th: 'รหัสผ่านใหม่',
    'zh-CN': '新密码',
    'zh-TW': '新密碼',
  },
  repeatPassword: {
    vi: 'Nhập lại mật khẩu mới',
    en: 'Repeat the new password',
    th: 'ยืนยันรหัสผ่านใหม่',
    'zh-CN': '再次输入新密码',
    'zh-TW': '再次輸入新密碼',
  },
  passwordTooShort: {
    vi: 'Mật khẩu mới cần ít nhất 8 ký tự.',
    en: 'The new password needs at least 8 characters.',
    th: 'รหัสผ่านใหม่ต้องมีอย่างน้อย 8 ตัวอักษร',
    'zh-CN': '新密码至少需要 8 个字符。',
    'zh-TW': '新密碼至少需要 8 個字元。',
  },
  passwordsDiffer: {
    vi: 'Hai mật khẩu mới không khớp.',
    en: 'The two new passwords do not match.',
    th: 'รหัสผ่านใหม่ทั้งสองช่องไม่ตรงกัน',
    'zh-CN': '两次输入的新密码不一致。',
    'zh-TW': '兩次輸入的新密碼不一致。',
  },
  passwordChanged: {
    vi: 'Đã đổi mật khẩu',
    en: 'Password changed',
    th: 'เปลี่ยนรหัสผ่านแล้ว',
    'zh-CN': '密码已修改',
    'zh-TW': '密碼已變更',
  },
  cancel: { vi: 'Hủy', en: 'Cancel', th: 'ยกเลิก', 'zh-CN': '取消', 'zh-TW': '取消' },
  devicesIntro: {
    vi: 'Các thiết bị đang đăng nhập tài khoản này.',
    en: 'Devices signed in to this account.',
    th: 'อุปกรณ์ที่เข้าสู่ระบบบัญชีนี้อยู่',
    'zh-CN': '已登录此账户的设备。',
    'zh-TW': '已登入此帳戶的裝置。',
  },
  unnamedDevice: {
    vi: 'Thiết bị chưa đặt tên',
    en: 'Unnamed device',
    th: 'อุปกรณ์ไม่มีชื่อ',
    'zh-CN': '未命名设备',
    'zh-TW': '未命名裝置',
  },
  thisDevice: { vi: 'Máy này', en: 'This device', th: 'เครื่องนี้', 'zh-CN': '本机', 'zh-TW': '本機' },
  active: {
    vi: 'Hoạt động {time}',
    en: 'Active {time}',
    th: 'ใช้งาน {time}',
    'zh-CN': '活跃于{time}',
    'zh-TW': '活躍於{time}',
  },
  confirmSignOut: {
    vi: 'Đăng xuất {name}?',
    en: 'Sign out {name}?',
    th: 'ออกจากระบบ {name} หรือไม่?',
    'zh-CN': '退出 {name} 的登录？',
    'zh-TW': '要登出 {name} 嗎？',
  },
  confirmSignOutBody: {
    vi: 'Thiết bị đó sẽ phải đăng nhập lại để dùng Pelora.',
    en: 'That device will have to sign in again to use Pelora.',
    th: 'อุปกรณ์นั้นจะต้องเข้าสู่ระบบใหม่เพื่อใช้ Pelora',
    'zh-CN': '该设备需要重新登录才能使用 Pelora。',
    'zh-TW': '該裝置需要重新登入才能使用 Pelora。',
  },
  deviceSignedOut: {
    vi: 'Đã đăng xuất {name}',
    en: '{name} signed out',
    th: 'ออกจากระบบ {name} แล้ว',
    'zh-CN': '{name} 已退出登录',
    'zh-TW': '{name} 已登出',
  },
  noOtherDevices: {
    vi: 'Không có thiết bị nào khác.',
    en: 'No other devices.',
    th: 'ไม่มีอุปกรณ์อื่น',
    'zh-CN': '没有其他设备。',
    'zh-TW': '沒有其他裝置。',
  },
  retry: { vi: 'Thử lại', en: 'Retry', th: 'ลองอีกครั้ง', 'zh-CN': '重试', 'zh-TW': '重試' },
  loadFailed: {
    vi: 'Không tải được.',
    en: 'Could not load this.',
    th: 'โหลดข้อมูลไม่ได้',
    'zh-CN': '无法加载。',
    'zh-TW': '無法載入。',
  },
  keptList: {
    vi: 'Danh sách dưới đây là danh sách tải được lần trước.',
    en: 'The list below is the one last loaded.',
    th: 'รายการด้านล่างเป็นรายการที่โหลดได้ครั้งล่าสุด',
    'zh-CN': '下面是上次加载的列表。',
    'zh-TW': '下面是上次載入的清單。',
  },
  offline: {
    vi: 'Không kết nối được máy chủ Pelora. Hãy kiểm tra mạng rồi thử lại.',
    en: 'Cannot reach the Pelora server. Check the network and try again.',
    th: 'ติดต่อเซิร์ฟเวอร์ Pelora ไม่ได้ ตรวจสอบเครือข่ายแล้วลองอีกครั้ง',
    'zh-CN': '无法连接 Pelora 服务器。请检查网络后重试。',
    'zh-TW': '無法連線至 Pelora 伺服器。請檢查網路後再試一次。',
  },
  justNow: { vi: 'vừa xong', en: 'just now', th: 'เมื่อสักครู่', 'zh-CN': '刚刚', 'zh-TW': '剛剛' },
  minutesAgo: {
    vi: '{n} phút trước',
    en: '{n} min ago',
    th: '{n} นาทีที่แล้ว',
    'zh-CN': '{n} 分钟前',
    'zh-TW': '{n} 分鐘前',
  },
  hoursAgo: {
    vi: '{n} giờ trước',
    en: '{n} h ago',
    th: '{n} ชม. ที่แล้ว',
    'zh-CN': '{n} 小时前',
    'zh-TW': '{n} 小時前',
  },
  daysAgo: {
    vi: '{n} ngày trước',
    en: '{n, plural, one {# day} other {# days}} ago',
    th: '{n} วันที่แล้ว',
    'zh-CN': '{n} 天前',
    'zh-TW': '{n} 天前',
  },
} satisfies Record<string, Words>;

export type AccountTextKey = keyof typeof ACCOUNT_TEXTS;
export type AccountText = (key: AccountTextKey, values?: Record<string, string | number>) => string;

export function accountText(
  language: Language,
  key: AccountTextKey,
  values: Record<string, string | number> = {},
): string {
  return fillPlaceholders(ACCOUNT_TEXTS[key][language], values, language);
}

export function useAccountText(): AccountText {
  const language = useLanguage(ACCOUNT_RULE);
  return (key, values) => accountText(language, key, values);
}
