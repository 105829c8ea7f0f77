// The square pictures of rail entries and settings rows: a weather code's thumbnail or
// its category tile, and an ocean layer's picture or palette tile.
import {
  Activity,
  Cloud,
  CloudHail,
  CloudLightning,
  CloudRain,
  Compass,
  Droplet,
  Droplets,
  Eye,
  Fish,
  Flame,
  Gauge,
  Map as MapIcon,
  MapPin,
  Navigation,
  PlugZap,
  Radar,
  Route,
  Satellite,
  Snowflake,
  Sun,
  Thermometer,
  Tornado,
  TriangleAlert,
  Waves,
  Wind,
  Zap,
  type LucideIcon,
} from 'lucide-react';

import { LAYER_ICONS } from '../ocean/addLayer/thumbnails';
import type { OceanCatalog } from '../ocean/types';
import { type WeatherCategory, weatherLayer } from '../weather/weatherCatalog';

export const CATEGORY_GRADIENTS: Record<WeatherCategory, [string, string]> = {
  maritime: ['#0e7490', '#123f57'],
  wind: ['#0284c7', '#0c3d63'],
  'clouds-satellite': ['#64748b', '#1e293b'],
  precipitation: ['#2563eb', '#1e2f6e'],
  temperature: ['#ea580c', '#6b2410'],
  pressure: ['#7c3aed', '#33125e'],
  tropical: ['#db2777', '#5b1450'],
  severe: ['#d97706', '#64300c'],
  'air-quality': ['#16a34a', '#123f24'],
  other: ['#52637a', '#1c2636'],
};

const CATEGORY_ICONS: Record<WeatherCategory, LucideIcon> = {
  maritime: Waves,
  wind: Wind,
  'clouds-satellite': Cloud,
  precipitation: CloudRain,
  temperature: Thermometer,
  pressure: Gauge,
  tropical: Tornado,
  severe: TriangleAlert,
  'air-quality': Activity,
  other: MapIcon,
};

// The first rule whose test the code passes picks the icon.
const CODE_ICONS: ReadonlyArray<[(code: string) => boolean, LucideIcon]> = [
  [(c) => c.endsWith('-dir'), Navigation],
  [(c) => c.startsWith('radar'), Radar],
  [(c) => c.startsWith('satellite'), Satellite],
  [(c) => /^(snow|sleet|ice)/.test(c), Snowflake],
  [(c) => /^(humidity|dew-points)/.test(c), Droplets],
  [(c) => c.startsWith('alerts'), TriangleAlert],
  [(c) => c.startsWith('lightning'), Zap],
  [(c) => /^(stormcells|stormreports|convective)/.test(c), CloudLightning],
  [(c) => c.startsWith('hail'), CloudHail],
  [(c) => c.startsWith('fires'), Flame],
  [(c) => c.startsWith('earthquakes'), Activity],
  [(c) => c.startsWith('visibility'), Eye],
  [(c) => c.startsWith('uvi'), Sun],
  [(c) => /^(water|river)/.test(c), Droplet],
  [(c) => /road/.test(c), Route],
  [(c) => c.startsWith('place'), MapPin],
  [(c) => c.startsWith('power'), PlugZap],
  [(c) => /boundaries/.test(c), Compass],
];

export function CategoryTile({ category, code }: { category: WeatherCategory; code?: string }) {
  const [from, to] = CATEGORY_GRADIENTS[category];
  const Icon = (code && CODE_ICONS.find(([test]) => test(code))?.[1]) || CATEGORY_ICONS[category];
  return (
    <span className="pl-tile" style={{ background: `linear-gradient(135deg, ${from}, ${to})` }} aria-hidden>
      <Icon size={18} />
    </span>
  );
}

export function WeatherTile({ code }: { code: string }) {
  const info = weatherLayer(code);
  if (info?.thumbnail) return <img className="pl-tile" src={info.thumbnail} alt="" draggable={false} />;
  return <CategoryTile category={info?.category ?? 'other'} code={code} />;
}

const OCEAN_SHORT: Record<string, string> = {
  'ocean-wave': 'SSH',
  'ocean-sla': 'SLA',
  'ocean-fsle-backward': 'FSLE',
  'daily-zooplankton': 'Zoo',
  'daily-bio': 'NPP',
  'daily-co2': 'CO₂',
  'daily-ph': 'pH',
  'daily-carbon': 'DIC',
  'daily-nutrients': 'Fe',
  'daily-optics': 'Kd',
};

const OCEAN_ICONS: Record<string, LucideIcon> = {
  'ocean-temp-depth': Thermometer,
  'ocean-salinity': Droplets,
  'ocean-currents': Waves,
  'ocean-wave-height': Waves,
  'ocean-depth': Gauge,
  'ocean-chlorophyll': Activity,
  'daily-pft': Droplet,
};

const LOADING_GRADIENT = ['#1f6f99', '#0c3d63'];

export function OceanTile({ layerId, catalog }: { layerId: string; catalog: OceanCatalog | null }) {
  const picture = LAYER_ICONS[layerId];
  if (picture) return <img className="pl-tile" src={picture} alt="" draggable={false} />;
  const spec = catalog?.layers.find((l) => l.id === layerId);
  const palette = spec && catalog?.palettes.find((p) => p.id === spec.defaultPalette);
  const stops = palette?.stops?.map((s) => s.color) ?? LOADING_GRADIENT;
  const short = OCEAN_SHORT[layerId];
  const Icon = layerId.startsWith('fish-habitat-') ? Fish : (OCEAN_ICONS[layerId] ?? Waves);
  return (
    <span
      className="pl-tile"
      style={{
        background: `linear-gradient(rgba(4, 10, 18, 0.3), rgba(4, 10, 18, 0.3)), linear-gradient(135deg, ${stops.join(', ')})`,
      }}
      aria-hidden
    >
      {short ? <span className="pl-tile-text">{short}</span> : <Icon size={18} />}
    </span>
  );
}
