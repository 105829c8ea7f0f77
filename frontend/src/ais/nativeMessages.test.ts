// Every Vietnamese text the native links and store code can put in a status or an error
// must reach an English, Thai or Chinese user in their language.
import { describe, expect, it } from 'vitest';

import type { Language } from '../i18n/locale';
import { DISK_FULL } from '../native/nativeTexts';
import { setAisLanguage } from './aisLanguage';
import { aisErrorText } from './errorText';
import { hasVietnameseLetter, translateNativeMessage } from './nativeMessages';

// Each native message as the native code builds it, with example values.
const NATIVE_SAMPLES = [
  // links commands
  'Không tìm thấy kết nối udp:10110',
  'Cổng UDP phải lớn hơn 0',
  'Không mở được UDP 10110',
  // configuration file and save
  'Không đọc được /home/u/.local/share/qx.solvane.pelora/ais-links.json: Permission denied',
  'Không đọc được /x/ais-links.json: nội dung không phải văn bản UTF-8 hợp lệ',
  'Tệp cấu hình /x/ais-links.json bị hỏng: expected value at line 1 column 1',
  'Tệp cấu hình /x/ais-links.json bị hỏng: tệp lớn hơn 1048576 byte',
  'Tệp cấu hình /x/ais-links.json bị hỏng: không phải một tệp thông thường',
  `Không lưu được cấu hình: ${DISK_FULL.vi}`,
  'Không lưu được cấu hình: Nguồn TCP "mới" cần địa chỉ máy (host) và cổng',
  'Không khởi động được kết nối: Resource temporarily unavailable',
  // normalization
  'Nguồn UDP "mới" cần số cổng từ 1 đến 65535',
  'Nguồn TCP "AIS bow" cần địa chỉ máy (host) và cổng',
  'Nguồn cổng nối tiếp "serial-ais" cần đường dẫn cổng (ví dụ /dev/ttyUSB0 hoặc /dev/ttyS0)',
  'Tốc độ baud 12 không hợp lệ',
  // UDP
  'Không có quyền mở cổng UDP 10110',
  'Cổng UDP 10110 đang bị một ứng dụng khác chiếm riêng (không cho dùng chung). Hãy tắt ứng dụng đó hoặc chọn cổng khác.',
  'Không mở được cổng UDP 10110: Address already in use',
  'Lỗi nhận UDP 10110: Network is down',
  // TCP and gpsd
  'Không tìm thấy máy ais.local',
  '192.168.4.1:10110 từ chối kết nối (chưa bật máy chủ NMEA?)',
  'Hết thời gian kết nối tới 192.168.4.1:10110',
  'Không kết nối được 192.168.4.1:10110: No route to host',
  'Mất kết nối 192.168.4.1:10110: Connection reset by peer',
  '192.168.4.1:10110 đã đóng kết nối',
  'Không có dữ liệu từ 192.168.4.1:10110 trong 30 giây, đang kết nối lại',
  // serial
  'Mất kết nối cổng: Input/output error',
  'Cổng chưa gửi dữ liệu, đang chờ…',
  'Dữ liệu không còn là NMEA, đang dò lại tốc độ baud',
  'Không có dữ liệu trong 30 giây, đang mở lại cổng',
  'Không mở được cổng /dev/ttyUSB0',
  'Không thấy dữ liệu NMEA ở các tốc độ 38400, 4800, 9600, 115200',
  'Cổng /dev/ttyUSB0 đang được ứng dụng khác dùng hoặc thiết bị không phản hồi',
  'Không thấy cổng /dev/ttyUSB0 (cáp đã rút?)',
  'Không có quyền mở cổng /dev/ttyUSB0',
  'Không có quyền mở cổng /dev/ttyUSB0 (thêm tài khoản vào nhóm dialout)',
  'Không mở được cổng /dev/ttyUSB0: Invalid argument',
  // store
  'Lỗi ghi lịch sử AIS: database is locked',
  `Lỗi ghi lịch sử AIS: ${DISK_FULL.vi}`,
  // any write on a full disk
  DISK_FULL.vi,
  // labels of links
  'Cổng ttyS0',
  'Máy này 127.0.0.1:10110',
];

// Vietnamese in the native sources that is a name, not a message: vessel names shown
// through the page's own words, and the demo fleet.
const NOT_MESSAGES = ['Tàu mình (GPS)', 'Tàu mình', 'Tàu bạn', 'Tàu khác'];

const NATIVE_SOURCES = import.meta.glob(
  [
    '../../../app/links/*.cpp',
    '../../../core/links/*.cpp',
    '../../../core/store/*.cpp',
    '../../../app/ais/*.cpp',
    '../../../core/store/history_writes.h',
    '../../../core/base/disk_full.h',
  ],
  { query: '?raw', import: 'default', eager: true },
) as Record<string, string>;

// The Vietnamese string literals of a source file, outside comments.
function vietnameseLiterals(source: string): string[] {
  const code = source
    .split('\n')
    .filter((line) => !line.trim().startsWith('//'))
    .join('\n');
  return [...code.matchAll(/"((?:[^"\\\n]|\\.)*)"/g)].map((m) => m[1]).filter(hasVietnameseLetter);
}

describe('native messages', () => {
  it('have a sample for every Vietnamese text in the native links and store code', () => {
    const files = Object.keys(NATIVE_SOURCES);
    expect(files.length).toBeGreaterThan(10);
    for (const [file, source] of Object.entries(NATIVE_SOURCES)) {
      for (const literal of vietnameseLiterals(source)) {
        if (NOT_MESSAGES.includes(literal)) continue;
        const fragment = literal.replaceAll('\\"', '"').trim().replace(/:$/, '').trim();
        expect(
          NATIVE_SAMPLES.some((sample) => sample.includes(fragment)),
          `${file}: "${literal}" has no sample here, so nothing checks its translation`,
        ).toBe(true);
      }
    }
  });

  it.each(['en', 'th', 'zh-CN', 'zh-TW'] as Language[])('are all translated into %s', (language) => {
    for (const sample of NATIVE_SAMPLES) {
      const translated = translateNativeMessage(sample, language);
      expect(translated, sample).not.toBeNull();
      expect(hasVietnameseLetter(translated!), `${sample} → ${translated}`).toBe(false);
    }
  });

  it('stay Vietnamese for a Vietnamese user and carry their values', () => {
    expect(translateNativeMessage('Cổng ttyUSB0', 'vi')).toBeNull();
    expect(translateNativeMessage('Cổng ttyUSB0', 'en')).toBe('Port ttyUSB0');
    expect(translateNativeMessage('Cổng ttyUSB0', 'zh-TW')).toBe('連接埠 ttyUSB0');
    expect(translateNativeMessage(' Máy này 127.0.0.1:10110 ', 'en')).toBe('This computer 127.0.0.1:10110');
    expect(
      translateNativeMessage('Không lưu được cấu hình: Nguồn UDP "mới" cần số cổng từ 1 đến 65535', 'en'),
    ).toBe('Could not save the settings: The UDP source "new" needs a port from 1 to 65535');
    expect(
      translateNativeMessage('Không đọc được /x/a.json: nội dung không phải văn bản UTF-8 hợp lệ', 'en'),
    ).toBe('Could not read /x/a.json: the content is not valid UTF-8 text');
  });
});

describe('the error text', () => {
  it.each([
    ['vi', 'Không tìm thấy kết nối udp:1', 'Không tìm thấy kết nối udp:1'],
    ['en', 'Không tìm thấy kết nối udp:1', 'Connection udp:1 not found'],
    ['en', 'Thời gian không hợp lệ', 'Invalid time'],
    [
      'en',
      new Error('Connection refused (os error 111)'),
      'The device refused the connection (NMEA server not on?)',
    ],
    ['en', 'os error 111', 'The device refused the connection (NMEA server not on?)'],
    ['en', { message: 'Address already in use' }, 'The port is used by another app'],
    ['en', 'something odd happened', 'something odd happened'],
    ['en', '  ', 'Something went wrong'],
    ['en', 42, 'Something went wrong'],
    ['th', 'command ais_live not found', 'แอปเวอร์ชันนี้ยังไม่มีฟังก์ชัน AIS'],
    // The AIS status's write failure on a full disk, and a full disk met by an action.
    [
      'en',
      `Lỗi ghi lịch sử AIS: ${DISK_FULL.vi}`,
      'Could not write the AIS history: The disk is full; no more data can be saved. Delete some files on this computer.',
    ],
    ['zh-TW', DISK_FULL.vi, DISK_FULL['zh-TW']],
    ['vi', DISK_FULL.vi, DISK_FULL.vi],
  ] as Array<[Language, unknown, string]>)('in %s of %j is %s', (language, error, expected) => {
    setAisLanguage(language);
    expect(aisErrorText(error)).toBe(expected);
    setAisLanguage('vi');
  });
});
