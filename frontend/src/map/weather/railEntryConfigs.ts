// What a weather rail entry switches: six codes a fisher reaches for most have a fixed
// configuration (a title, the value range that matters at sea, a picture, the animated
// flow drawn over them); any other code is its own layer with its flow variant.
import type { LayerControls } from './layerControls';
import { stateIdOf, weatherLayer } from './weatherCatalog';
import type { WeatherTreeTextKey } from './weatherTreeTexts';

export interface RailEntryConfig {
  stateId: string;
  weatherId: string;
  /** The configuration's own title, shown at the head of its settings. */
  title?: WeatherTreeTextKey;
  controls: LayerControls;
  picture?: string;
  subLayers: readonly string[];
}

const FIXED: Record<string, Omit<RailEntryConfig, 'stateId' | 'weatherId'>> = {
  radar: {
    title: 'radar',
    controls: { opacity: 1 },
    picture: '/images/layer-icons/radar.webp',
    subLayers: [],
  },
  'satellite-geocolor': {
    title: 'satellite',
    controls: { opacity: 1 },
    picture: '/images/layer-icons/satellite.webp',
    subLayers: [],
  },
  'ocean-currents': {
    title: 'oceanCurrents',
    controls: { opacity: 1, range: { min: 0, max: 4, step: 0.1, unit: 'kn' } },
    picture: '/ocean-currents-img.png',
    subLayers: ['ocean-currents-particles'],
  },
  sst: {
    title: 'temperatureContours',
    controls: {
      opacity: 1,
      range: { min: 0, max: 35, step: 1, unit: '°C' },
      interval: { value: 2, choices: [0, 1, 2, 5, 10], unit: '°C' },
    },
    picture: '/temperatures-contour-img.png',
    subLayers: [],
  },
  'wind-gusts': {
    title: 'winds',
    controls: { opacity: 1, range: { min: 0, max: 60, step: 1, unit: 'kn' } },
    picture: '/images/layer-icons/wind.webp',
    subLayers: ['wind-particles'],
  },
  'wave-heights': {
    title: 'wave',
    controls: { opacity: 1, range: { min: 0, max: 15, step: 0.5, unit: 'm' } },
    picture: '/ocean-wave-img.png',
    subLayers: ['wave-particles'],
  },
};

export const FIXED_RAIL_CODES: readonly string[] = Object.keys(FIXED);

export function railEntryConfig(code: string): RailEntryConfig {
  const fixed = FIXED[code];
  if (fixed) return { stateId: code, weatherId: code, ...fixed };
  const info = weatherLayer(code);
  return {
    stateId: stateIdOf(code),
    weatherId: code,
    controls: { opacity: 1 },
    picture: info?.thumbnail,
    subLayers: info?.particles ? [info.particles] : [],
  };
}
