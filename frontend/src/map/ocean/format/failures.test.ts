import { describe, expect, it } from 'vitest';

import type { LayerFailure } from '../engine/types';
import { OCEAN_TEXTS } from '../texts';
import type { OceanLayerSpec } from '../types';
import { failureText } from './failures';

const specs = {
  'ocean-salinity': { id: 'ocean-salinity', label: { vi: 'Độ mặn', en: 'Salinity' } } as OceanLayerSpec,
};

describe('a failed ocean layer in the row’s language', () => {
  it.each<[LayerFailure, 'vi' | 'en' | 'th' | 'zh-TW', string]>([
    [{ reason: 'no-data', layerId: 'ocean-salinity' }, 'vi', 'Độ mặn: chưa có dữ liệu'],
    [{ reason: 'no-data', layerId: 'ocean-salinity' }, 'en', 'Salinity: no data available'],
    [
      { reason: 'tiles', layerId: 'ocean-salinity', status: 503 },
      'zh-TW',
      '鹽度：地圖圖磚下載失敗 (HTTP 503)',
    ],
    [{ reason: 'tiles', layerId: 'ocean-gone' }, 'th', 'ocean-gone: ดาวน์โหลดไทล์แผนที่ไม่สำเร็จ'],
    [{ reason: 'tiles', status: 404 }, 'en', 'Layer failed to load (HTTP 404)'],
    [
      { reason: 'unknown-layer', layerId: 'ocean-x' },
      'vi',
      'Lớp hải dương “ocean-x” không có trong danh mục',
    ],
    // The host's own words, whether it refused for good or failed: no status, no "did
    // not answer", as it did answer.
    [
      {
        reason: 'host',
        layerId: 'ocean-salinity',
        word: 'refused',
        detail: 'Time 2031-01-01 is outside this layer’s range.',
      },
      'en',
      'Salinity: Time 2031-01-01 is outside this layer’s range.',
    ],
    [
      { reason: 'host', layerId: 'ocean-salinity', word: 'failing', detail: 'Model store unavailable' },
      'zh-TW',
      '鹽度：Model store unavailable',
    ],
    [
      { reason: 'host', word: 'refused', detail: 'Not in your plan.' },
      'en',
      'Layer failed to load: Not in your plan.',
    ],
    // Its 401: it takes no data token the page holds now, which the page mends by itself.
    [
      {
        reason: 'host',
        layerId: 'ocean-salinity',
        word: 'failing',
        detail: 'A valid data token is required.',
        status: 401,
      },
      'vi',
      'Độ mặn: Máy chủ dữ liệu bản đồ tạm thời chưa phục vụ; trang sẽ tự hỏi lại sau ít phút.',
    ],
    // The network's answer in the host's place, or a cut link: the link's words.
    [
      { reason: 'link', layerId: 'ocean-salinity' },
      'vi',
      'Độ mặn: Không kết nối được máy chủ dữ liệu bản đồ.',
    ],
    [{ reason: 'link', layerId: 'ocean-salinity' }, 'th', 'ความเค็ม: เชื่อมต่อบริการข้อมูลแผนที่ไม่ได้'],
    [{ reason: 'other', detail: 'quota' }, 'en', 'Layer failed to load: quota'],
    // A field that draws the rest of its tiles: only some areas are missing, and why.
    [
      {
        reason: 'host',
        layerId: 'ocean-salinity',
        word: 'failing',
        detail: 'Model store unavailable',
        partial: true,
      },
      'en',
      'Salinity: some areas could not be loaded — Model store unavailable',
    ],
    [
      { reason: 'link', layerId: 'ocean-salinity', partial: true },
      'vi',
      'Độ mặn: một số vùng không tải được — Không kết nối được máy chủ dữ liệu bản đồ.',
    ],
    [
      { reason: 'tiles', layerId: 'ocean-salinity', status: 502, partial: true },
      'zh-TW',
      '鹽度：部分區域無法載入 (HTTP 502)',
    ],
  ])('%j in %s', (failure, lang, expected) => {
    expect(failureText(failure, OCEAN_TEXTS[lang], lang, specs)).toBe(expected);
  });
});
