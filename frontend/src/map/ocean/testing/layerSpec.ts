// A catalog layer for tests: plain defaults, the test names what matters to it.
import type { OceanLayerSpec } from '../types';

export function testLayerSpec(id: string, over: Partial<OceanLayerSpec> = {}): OceanLayerSpec {
  return {
    id,
    label: { vi: id, en: id },
    group: 'physical',
    unit: '',
    decimals: 2,
    scaleBounds: [0, 100],
    defaultRange: [0, 10],
    defaultPalette: 'p',
    presentations: ['color'],
    vector: false,
    depths: [0],
    times: [],
    available: true,
    maxNativeZoom: 8,
    encoding: { min: 0, max: 1 },
    gradientEncoding: { min: 0, max: 1 },
    resolutionKm: 8,
    ...over,
  };
}
