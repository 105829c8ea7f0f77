import { describe, expect, it } from 'vitest';

import { LANGUAGES } from '../../i18n/locale';
import { WEATHER_LAYERS } from './weatherCatalog';
import { weatherLayerName, weatherWords } from './weatherLayerNames';

describe('weather layer names', () => {
  it('names every code in every language, each name its own within a language', () => {
    const unnamed = WEATHER_LAYERS.filter((l) => !weatherWords(l.id)).map((l) => l.id);
    expect(unnamed).toEqual([]);
    for (const language of LANGUAGES) {
      const names = WEATHER_LAYERS.map((l) => weatherLayerName(l.id, language, false));
      expect(names.filter((name) => !name)).toEqual([]);
      const repeated = names.filter((name, i) => names.indexOf(name) !== i);
      expect(repeated, language).toEqual([]);
    }
  });

  it('builds variant names from their parts', () => {
    expect(weatherWords('wind-gusts-max-text')?.[0]).toBe('Wind gusts (highest, values)');
    expect(weatherWords('froad-weather-risk-low-viz-fog-japan')?.[1]).toBe(
      'Dự báo thời tiết đường bộ (nguy cơ sương mù, Nhật Bản)',
    );
    expect(weatherWords('swell3-dir')?.[3]).toBe('涌浪方向（第三涌浪）');
  });
});
