import { describe, expect, it } from 'vitest';

import { nativeText } from './nativeTexts';

describe('native messages in the page language', () => {
  it.each([
    ['Chưa có bản cập nhật nào để cài', 'en', 'There is no update to install'],
    ['Bản cập nhật đang được cài', 'zh-TW', '更新正在安裝中'],
    [
      'Gói cập nhật không mới hơn bản đang cài',
      'en',
      'The update package is not newer than the installed version',
    ],
    [
      'Phiên bản trong gói cập nhật khác phiên bản được công bố',
      'th',
      'เวอร์ชันในแพ็กเกจอัปเดตไม่ตรงกับเวอร์ชันที่ประกาศไว้',
    ],
    ['Phản hồi quá lớn', 'th', 'คำตอบมีขนาดใหญ่เกินไป'],
    [
      'Ổ đĩa đã đầy, không lưu thêm được dữ liệu. Hãy xóa bớt tệp trên máy này.',
      'en',
      'The disk is full; no more data can be saved. Delete some files on this computer.',
    ],
    ['Đăng nhập không đi qua API chung của giao diện', 'zh-CN', '登录不经过界面的通用 API'],
    // A head keeps the value after it.
    ['Tọa độ không hợp lệ: 91, 200', 'en', 'Invalid coordinates: 91, 200'],
    ['Không có ngư trường #12', 'zh-CN', '没有渔场 #12'],
    ['Địa chỉ cập nhật không hợp lệ: Bad scheme', 'zh-TW', '更新位址無效：Bad scheme'],
    // Vietnamese stays; other texts (the backend's, the installer's) pass unchanged.
    ['Phản hồi quá lớn', 'vi', 'Phản hồi quá lớn'],
    ['The signature verification failed', 'th', 'The signature verification failed'],
    ['Phản hồi quá lớn hơn', 'en', 'Phản hồi quá lớn hơn'],
  ] as const)('%s in %s', (message, language, want) => {
    expect(nativeText(message, language)).toBe(want);
  });
});
