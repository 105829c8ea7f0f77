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
    [
      { reason: 'request', layerId: 'ocean-salinity', status: 503 },
      'th',
      'ความเค็ม: บริการข้อมูลแผนที่ไม่ตอบสนอง (HTTP 503)',
    ],
    [{ reason: 'request', layerId: 'ocean-salinity' }, 'vi', 'Độ mặn: máy chủ dữ liệu bản đồ không trả lời'],
    [{ reason: 'other', detail: 'quota' }, 'en', 'Layer failed to load: quota'],
  ])('%j in %s', (failure, lang, expected) => {
    expect(failureText(failure, OCEAN_TEXTS[lang], lang, specs)).toBe(expected);
  });
});
