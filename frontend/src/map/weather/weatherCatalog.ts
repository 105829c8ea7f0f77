// The weather layer codes the page offers, by category in catalogue order, with the
// animated-flow variant and the thumbnail of the few codes that have one.

export const WEATHER_CATEGORIES = [
  'maritime',
  'wind',
  'clouds-satellite',
  'precipitation',
  'temperature',
  'pressure',
  'tropical',
  'severe',
  'air-quality',
  'other',
] as const;
export type WeatherCategory = (typeof WEATHER_CATEGORIES)[number];

export interface WeatherLayerInfo {
  id: string;
  category: WeatherCategory;
  particles?: string;
  thumbnail?: string;
}

const words = (text: string): string[] => text.trim().split(/\s+/);

const ROAD_KINDS = words(
  'summary surface temperature-freeze temperature risk-hydroplane risk-low-viz-fog risk-low-viz-snow risk-rollover',
);
const ROAD_REGIONS = words('us europe japan australia new-zealand');
const roadCodes = (prefix: string): string[] =>
  ROAD_KINDS.flatMap((kind) => ROAD_REGIONS.map((region) => `${prefix}-${kind}-${region}`));

const TROPICAL_PARTS = words(`
  icons invests archive forecast-error-cones forecast-lines forecast-points forecast-point-icons
  positions position-icons track-lines track-points track-point-icons names archive-icons
  archive-icons-interpolated archive-interpolated icons-interpolated interpolated
  invests-icons-interpolated invests-interpolated names-archive-interpolated names-interpolated
  names-invests-interpolated position-icons-archive-interpolated position-icons-interpolated
  position-icons-invests-interpolated positions-archive-interpolated positions-interpolated
  positions-invests-interpolated track-lines-archive track-lines-archive-interpolated
  track-lines-interpolated track-lines-invests-interpolated track-point-icons-archive
  track-points-archive`);

const AIR_QUALITY_KINDS = words(
  'index pm2p5 pm10 o3 no2 so2 co no index-eaqi index-china index-india index-uk-daqi index-uba-daqi index-cai index-caqi',
);

const CODES: Record<WeatherCategory, string[]> = {
  maritime: words(`
    ocean-currents sst wave-heights wave-periods wave-dir swell-heights swell-periods swell-dir
    swell2-heights swell2-periods swell2-dir swell3-heights swell3-periods swell3-dir tide-heights
    storm-surge`),
  wind: words(`
    wind-gusts wind-speeds wind-speeds-contour wind-dir wind-barbs wind-gusts-max wind-speeds-max
    wind-chill wind-gusts-text wind-speeds-text wind-gusts-max-text wind-speeds-max-text wind-chill-text`),
  'clouds-satellite': words(`
    radar satellite-geocolor satellite satellite-visible satellite-infrared-color
    satellite-water-vapor cloud-cover cloud-cover-text`),
  precipitation: words(`
    precip precip-rate precip-accum weather snow snow-depth snow-accum sleet sleet-accum ice
    ice-accum precip-text precip-rate-text precip-accum-text weather-text snow-text snow-depth-text
    snow-accum-text sleet-text sleet-accum-text ice-text ice-accum-text`),
  temperature: words(`
    temperatures temperatures-contour dew-points humidity feels-like heat-index temperatures-max
    temperatures-min temperatures-24hr-change temperatures-1hr-change temperatures-text
    dew-points-text humidity-text feels-like-text heat-index-text temperatures-max-text
    temperatures-min-text temperatures-24hr-change-text temperatures-1hr-change-text`),
  pressure: words('pressure-msl pressure-msl-contour pressure-msl-text'),
  tropical: ['tropical-cyclones', ...TROPICAL_PARTS.map((part) => `tropical-cyclones-${part}`)],
  severe: words(`
    alerts alerts-outline alerts-short-fuse lightning-strikes lightning-flash lightning-all
    lightning-strikes-icons lightning-strikes-pulse lightning-strikes-heat lightning-all-icons
    lightning-density lightning-density-cloud-to-ground lightning-density-intracloud
    lightning-density-accum lightning-density-cloud-to-ground-accum lightning-density-intracloud-accum
    lightning-threats lightning-threats-points lightning-threats-polygons lightning-threats-tracks
    stormcells stormcells-positions stormcells-tracks stormcells-cones stormcells-heat stormreports
    stormreports-heat hail-threats hail-size hail-size-max hail-severe-probability
    hail-severe-probability-max hail-threats-points hail-threats-polygons hail-threats-tracks
    convective convective-outline fires fires-icons fires-obs fires-obs-icons fires-obs-names
    fires-obs-heat fires-outlook fires-perimeter fires-vpd drought-monitor drought-monitor-outline
    earthquakes earthquakes-heat`),
  'air-quality': [
    'air-quality-index',
    'air-quality-index-categories',
    'air-quality-health-index-categories',
    ...words('pm2p5 pm10 o3 no2 so2 co no').map((kind) => `air-quality-${kind}`),
    ...words('eaqi china india uk-daqi uba-daqi cai caqi').map(
      (kind) => `air-quality-index-${kind}-categories`,
    ),
    ...AIR_QUALITY_KINDS.map((kind) => `air-quality-${kind}-text`),
  ],
  other: [
    ...words(`
      visibility visibility-text uvi uvi-text river-observations water waterway-ocean-boundaries
      waterway-lake-river-boundaries waterways-text boundaries admin-2-boundaries
      admin-3-4-boundaries admin-5-6-boundaries places place-city place-country place-state
      place-neighborhood roads road-motorway road-trunk road-primary road-secondary-tertiary
      road-street power-plants power-generators power-lines`),
    ...roadCodes('road-weather'),
    ...roadCodes('froad-weather'),
  ],
};

const EXTRAS: Record<string, Pick<WeatherLayerInfo, 'particles' | 'thumbnail'>> = {
  'ocean-currents': { particles: 'ocean-currents-particles', thumbnail: '/ocean-currents-img.png' },
  sst: { thumbnail: '/temperatures-contour-img.png' },
  'wave-heights': { particles: 'wave-particles', thumbnail: '/ocean-wave-img.png' },
  'swell-heights': { particles: 'swell-particles' },
  'swell2-heights': { particles: 'swell2-particles' },
  'swell3-heights': { particles: 'swell3-particles' },
  'wind-gusts': { particles: 'wind-particles', thumbnail: '/images/layer-icons/wind.webp' },
  'wind-speeds': { thumbnail: '/images/layer-icons/wind.webp' },
  radar: { thumbnail: '/images/layer-icons/radar.webp' },
  'satellite-geocolor': { thumbnail: '/images/layer-icons/satellite.webp' },
};

export const WEATHER_LAYERS: readonly WeatherLayerInfo[] = WEATHER_CATEGORIES.flatMap((category) =>
  CODES[category].map((id) => ({ id, category, ...EXTRAS[id] })),
);

const BY_CODE = new Map(WEATHER_LAYERS.map((layer) => [layer.id, layer]));

export function weatherLayer(code: string): WeatherLayerInfo | undefined {
  return BY_CODE.get(code);
}

export function isWeatherCode(code: unknown): code is string {
  return typeof code === 'string' && BY_CODE.has(code);
}

// The cyclone layer carries another spelling in the weather engine's layer state.
export const CYCLONE_CODE = 'tropical-cyclones';
export const CYCLONE_STATE_ID = 'topical-cyclones';

export function stateIdOf(code: string): string {
  return code === CYCLONE_CODE ? CYCLONE_STATE_ID : code;
}

export function codeOfStateId(stateId: string): string {
  return stateId === CYCLONE_STATE_ID ? CYCLONE_CODE : stateId;
}
