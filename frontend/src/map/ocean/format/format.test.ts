import { describe, expect, it } from 'vitest';

import type { Language } from '../../../i18n/locale';
import { testLayerSpec } from '../testing/layerSpec';
import { catalogText, layerTitle, layerTitleText, shortName } from './layerNames';
import {
  depthLabel,
  depthLevelText,
  formatFrontLevel,
  formatGradient,
  formatLocaleNumber,
  formatOceanValue,
  formatPlain,
  formatRange,
  formatValueWithUnit,
  niceTicks,
  parseNumberInput,
  valueDecimals,
} from './numbers';
import { compassFrom, degreesMinutes, flowArrowDegrees, valueExtras } from './places';
import { clampToScale, currentRange, dataOfDayText, isAutoScale, staleHours, staleText } from './ranges';
import { displaySpec, frontUnit } from './units';

const spec = testLayerSpec;

const temperature = spec('ocean-temp-depth', {
  unit: '°C',
  decimals: 1,
  depths: [1, 10, 60, 150],
  label: { vi: 'Nhiệt độ nước', en: 'Water temperature' },
});
const currents = spec('ocean-currents', {
  unit: 'm/s',
  decimals: 2,
  scaleBounds: [0, 2],
  defaultRange: [0, 1],
});
const depth = spec('ocean-depth', { unit: 'm', decimals: 0 });
const chlorophyll = spec('ocean-chlorophyll', { unit: 'mg/m³', transfer: 'log10' });

describe('values in display units', () => {
  it.each([
    [currents, 1, 'en', '1.9'],
    [currents, 0.05, 'en', '0.1'],
    [depth, 120, 'en', '120'],
    [temperature, 28.46, 'vi', '28,5'],
    [temperature, 1234.5, 'vi', '1.235'],
    [chlorophyll, 0.004, 'en', '0.004'],
    [chlorophyll, 0.25, 'th', '0.25'],
    [chlorophyll, 0, 'zh-CN', '0.00'],
  ] as const)('%s %s in %s writes %s', (layer, v, lang, text) => {
    expect(formatOceanValue(layer, v, lang)).toBe(text);
  });

  it('gives no value for missing numbers and a unit after present ones', () => {
    expect(formatOceanValue(temperature, null, 'en')).toBeNull();
    expect(formatOceanValue(temperature, Number.NaN, 'en')).toBeNull();
    expect(formatValueWithUnit(temperature, undefined, 'en')).toBe('—');
    expect(formatValueWithUnit(currents, 1, 'en')).toBe('1.9 kn');
    expect(formatValueWithUnit(spec('daily-ph', { unit: '1' }), 8.1, 'en')).toBe('8.10');
  });

  it.each([
    ['°C', 5, 1],
    ['m', 150, 0],
    ['m', 12, 1],
    ['mg/m³', 0.5, 2],
    ['mg/m³', 0, 2],
    ['mg/m³', 0.005, 3],
    ['kn', 0.2, 1],
  ])('%s %s gets %s decimals', (unit, v, n) => expect(valueDecimals(unit, v)).toBe(n));

  it('writes numbers in each language with its own marks', () => {
    const texts = (['vi', 'en', 'th', 'zh-CN', 'zh-TW'] as Language[]).map((l) =>
      formatLocaleNumber(12345.6, 1, l),
    );
    expect(texts).toEqual(['12.345,6', '12,345.6', '12,345.6', '12,345.6', '12,345.6']);
  });

  it('shows currents in knots with one decimal less, the range still in m/s', () => {
    const shown = displaySpec(currents);
    expect(shown.unit).toBe('kn');
    expect(shown.decimals).toBe(1);
    expect(shown.scaleBounds[1]).toBeCloseTo(3.887688, 6);
    expect(formatRange(currents, [0.2, 0.8])).toBe('0.4–1.6 kn');
  });
});

describe('plain numbers, ranges and gradients', () => {
  it.each([
    [2, 28.456, '28.46'],
    [2, 123.456, '123.5'],
    [0, 123.456, '123'],
    [2, 0.004, '4.00e-3'],
    [2, 2_500_000, '2.50e+6'],
    [2, Number.POSITIVE_INFINITY, '—'],
  ])('decimals %s: %s → %s', (decimals, v, text) => expect(formatPlain({ decimals }, v)).toBe(text));

  it('joins a range with an en dash and the unit', () => {
    expect(formatRange(temperature, [26.1, 30.4])).toBe('26.1–30.4 °C');
    expect(formatRange(temperature, [26.1, 30.4], false)).toBe('26.1–30.4');
    expect(formatRange(temperature, null)).toBe('—');
  });

  it.each([
    [chlorophyll, 0.25, '0.25 log₁₀(mg/m³)/km'],
    [depth, 0.0004, '0.40 mm/km'],
    [depth, 0.00005, '0.050 mm/km'],
    [temperature, 0.0002, '2.0e-4 °C/km'],
    [temperature, 0.05, '0.050 °C/km'],
    [temperature, null, '—'],
  ] as const)('front of %s at %s writes %s', (layer, v, text) => expect(formatGradient(layer, v)).toBe(text));

  it.each([
    [temperature, 0.05, '0.050 °C/km'],
    [temperature, 0.5, '0.500 °C/km'],
    [temperature, 1.234, '1.23 °C/km'],
    [depth, 0.0004, '0.400 mm/km'],
    [depth, 0.012, '12.00 mm/km'],
    [chlorophyll, 0.25, '0.250 log₁₀(mg/m³)/km'],
    [temperature, undefined, '—'],
  ] as const)('front level beside the slider of %s at %s writes %s', (layer, v, text) =>
    expect(formatFrontLevel(layer, v)).toBe(text),
  );

  it('names the front unit of a layer in metres in mm/km', () => {
    expect(frontUnit(depth)).toEqual({ unit: 'mm/km', factor: 1000 });
  });
});

describe('depths', () => {
  it.each([
    [7.5, '7.5 m'],
    [8, '8 m'],
    [9.96, '10 m'],
    [1250.4, '1.250 m'],
    [Number.NaN, '—'],
  ])('depthLabel(%s) = %s', (m, text) => expect(depthLabel(m)).toBe(text));

  it('writes model levels with one decimal below 100 m', () => {
    expect(depthLevelText(60, 'en')).toBe('60.0 m');
    expect(depthLevelText(150, 'vi')).toBe('150 m');
    expect(depthLevelText(7.5, 'vi')).toBe('7,5 m');
  });
});

describe('layer titles and names', () => {
  it('titles temperature by its level: SST near the surface, SWT deeper', () => {
    expect(layerTitleText(layerTitle(temperature, 'en', { presentation: 'color', depth: 1 }))).toBe(
      'SST (°C)',
    );
    expect(layerTitleText(layerTitle(temperature, 'en', { presentation: 'color', depth: 60 }))).toBe(
      'SWT (°C) · 60.0 m',
    );
    // The shared depth counts when the instance has none; 55 m is shown at the 60 m level.
    expect(layerTitle(temperature, 'vi', { presentation: 'color' }, 55).depth).toBe('60,0 m');
    expect(layerTitle(temperature, 'en', { presentation: 'front' }).unit).toBe('°C/km');
    expect(layerTitle(temperature, 'th').full).toBe('อุณหภูมิน้ำ');
  });

  it.each([
    ['ocean-currents', 'vi', 'Dòng chảy'],
    ['ocean-currents', 'zh-TW', '海流'],
    ['ocean-chlorophyll', 'zh-TW', '葉綠素'],
    ['daily-pft', 'th', 'Phyto.'],
    ['daily-zooplankton', 'zh-CN', '浮游动物'],
    ['ocean-sla', 'th', 'SLA'],
    ['fish-habitat-x', 'en', 'fish-habitat-x'],
  ] as const)('short name of %s in %s is %s', (id, lang, name) => {
    expect(shortName(spec(id), lang)).toBe(name);
  });

  it('reads catalog labels in every language with the built-in tables as fallback', () => {
    const label = { vi: 'Độ mặn', en: 'Salinity' };
    expect(catalogText(label, 'vi')).toBe('Độ mặn');
    expect(catalogText({ en: 'Salinity' }, 'vi')).toBe('Salinity');
    expect(catalogText({ vi: 'Độ mặn' }, 'en')).toBe('Độ mặn');
    expect(catalogText(label, 'th')).toBe('ความเค็ม');
    expect(catalogText({ ...label, th: 'เค็ม' }, 'th')).toBe('เค็ม');
    expect(catalogText(label, 'zh-TW')).toBe('鹽度');
    expect(catalogText({ en: 'Habitat suitability: Yellowfin tuna' }, 'zh-CN')).toBe(
      '栖息地适宜度：黄鳍金枪鱼',
    );
    expect(catalogText({ en: 'Something new', vi: 'Mới' }, 'zh-TW')).toBe('Something new');
    expect(catalogText({ en: 'A model estimate of suitable water, not a promise of fish.' }, 'th')).toMatch(
      /^เป็นค่าประมาณ/,
    );
    // The reading hints in Chinese too, where the host writes none.
    expect(catalogText({ en: 'A model estimate of suitable water, not a promise of fish.' }, 'zh-TW')).toBe(
      '這是模型對適宜水體的估計，不保證一定有魚。',
    );
  });
});

describe('positions and directions', () => {
  it.each([
    [10.5, 106.999999, '10°30.00′N', '107°00.00′E'],
    [-8.25, -120.0001, '8°15.00′S', '120°00.01′W'],
    [0.0999, 190, '0°05.99′N', '170°00.00′W'],
    [20.9999999, 540, '21°00.00′N', '180°00.00′W'],
  ])('degreesMinutes(%s, %s)', (lat, lon, a, b) => expect(degreesMinutes(lat, lon)).toEqual([a, b]));

  it.each([
    [0, 'vi', 'từ B'],
    [44, 'en', 'from NE'],
    [-90, 'th', 'จาก W'],
    [157.6, 'zh-CN', '自 南'],
    [202, 'zh-TW', '自 南'],
    [203, 'zh-TW', '自 西南'],
    [337.5, 'en', 'from N'],
  ] as const)('compassFrom(%s, %s) = %s', (deg, lang, text) => expect(compassFrom(deg, lang)).toBe(text));

  it('writes wave extras and points arrows downstream', () => {
    expect(valueExtras({ directionFrom: 225, period: 6.54 }, 'en')).toBe('from SW · 6.5 s');
    expect(valueExtras({ period: 6.54 }, 'vi')).toBe('6,5 s');
    expect(valueExtras({}, 'en')).toBe('');
    expect(flowArrowDegrees({ direction: 30, directionFrom: 90 })).toBe(30);
    expect(flowArrowDegrees({ directionFrom: 270 })).toBe(90);
    expect(flowArrowDegrees({})).toBeUndefined();
  });
});

describe('ranges and stale data', () => {
  const timed = spec('ocean-temp-depth', { times: ['2025-06-01', '2025-06-02'] });

  it('warns of data more than 48 hours from the chosen day', () => {
    expect(staleHours({ times: ['2025-06-01'] }, '2025-06-05')).toBe(96);
    expect(staleText(96, 'en')).toBe('Data is 4 days from the selected time (over 48 h)');
    expect(staleText(60, 'en')).toBe('Data is 60 h from the selected time (over 48 h)');
    expect(staleText(96, 'vi')).toBe('Dữ liệu cách thời điểm đã chọn 4 ngày (quá 48 giờ)');
    expect(staleHours(timed, '2025-06-04')).toBeNull();
    expect(staleHours(timed, '2025-06-05T00:00:00Z')).toBe(60);
    expect(staleHours(spec('ocean-depth'), '2025-06-05')).toBeNull();
    expect(staleHours(timed, null)).toBeNull();
    // The day the offline store drew counts, not the catalog's nearest.
    expect(staleHours(timed, '2025-06-02', '2025-05-29')).toBe(96);
    expect(staleHours(timed, '2025-06-02', '2025-06-01')).toBeNull();
  });

  it.each([
    ['en', 'data of Wed 17/12'],
    ['vi', 'dữ liệu Thứ 4, 17/12'],
    ['th', 'ข้อมูลวันพุธ 17/12'],
    ['zh-CN', '12月17日周三的数据'],
    ['zh-TW', '12月17日週三的資料'],
  ] as const)('names the day drawn in %s as %j', (lang, text) => {
    expect(dataOfDayText('2025-12-17', lang)).toBe(text);
  });

  it('keeps a typed range inside the scale, ordered and never empty', () => {
    expect(clampToScale({ ...temperature, scaleBounds: [5, 34] }, [5, 5])).toEqual([5, 5.01]);
    expect(clampToScale({ ...temperature, scaleBounds: [5, 34] }, [40, 2])).toEqual([5, 34]);
    const [lo, hi] = clampToScale({ ...chlorophyll, scaleBounds: [0.01, 30] }, [1, 1]);
    expect(lo).toBe(1);
    expect(Math.log10(hi)).toBeCloseTo(0.001, 9);
  });

  it('gives the auto range only to colour layers on the auto scale', () => {
    expect(isAutoScale({ presentation: 'color' })).toBe(true);
    expect(isAutoScale({ presentation: 'footprint', rangeMode: 'auto' })).toBe(false);
    expect(currentRange({ presentation: 'color' }, temperature, [26, 30])).toEqual([26, 30]);
    expect(
      currentRange({ presentation: 'color', rangeMode: 'manual', range: [1, 2] }, temperature, [26, 30]),
    ).toEqual([1, 2]);
    expect(currentRange({ presentation: 'isoline' }, temperature)).toEqual([0, 10]);
  });

  it.each([
    [' 1234,5 ', 1234.5],
    ['-0,25', -0.25],
    ['1 234,5', null],
    // The form the fields are written in when a limit is very small or large.
    ['2e3', 2000],
    ['5.00e-3', 0.005],
    ['', null],
    ['0x10', null],
    ['1,2,3', null],
    ['abc', null],
  ])('parseNumberInput(%j) = %s', (text, v) => expect(parseNumberInput(text)).toBe(v));
});

describe('ticks', () => {
  it.each([
    [0, 10, [0, 2, 4, 6, 8, 10]],
    [24.3, 31.2, [26, 28, 30]],
    [0, 2.5, [0, 0.5, 1, 1.5, 2, 2.5]],
    [-1, 11, [0, 2.5, 5, 7.5, 10]],
    [0, 1, [0, 0.2, 0.4, 0.6, 0.8, 1]],
    [0.1, 0.35, [0.1, 0.15, 0.2, 0.25, 0.3, 0.35]],
    [5, 5, []],
  ])('linear %s…%s', (lo, hi, ticks) => expect(niceTicks(lo, hi, 'linear')).toEqual(ticks));

  it('steps through 1, 2 and 5 on logarithmic scales and thins long lists', () => {
    expect(niceTicks(0.05, 5, 'log10')).toEqual([0.05, 0.1, 0.2, 0.5, 1, 2, 5]);
    // 16 ticks from 0.001 to 100, every fourth kept.
    expect(niceTicks(0.001, 100, 'log10')).toEqual([0.001, 0.02, 0.5, 10]);
  });
});
