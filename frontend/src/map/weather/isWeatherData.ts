// Whether a weather code paints data: what counts as a data layer for the layer mode
// and for map setups. Alerts, cyclones, particles, text, directions and barbs never do;
// for the rest the running engine's layer configuration decides.

export interface LayerConfigSource {
  getWeatherLayerConfig(code: string): unknown;
}

const NEVER_PREFIXES = ['alerts', 'tropical-cyclones', 'topical-cyclones'];
const NEVER_SUFFIXES = ['-particles', '-particles-arrow', '-text', '-dir', '-barbs'];
const DATA_TYPES = new Set(['sample', 'raster', 'heatmap']);

let engine: LayerConfigSource | null = null;
const remembered = new Map<string, boolean>();

// The running engine, or null when it stopped; a new engine asks afresh.
export function setWeatherDataEngine(source: LayerConfigSource | null): void {
  engine = source;
  remembered.clear();
}

function configPaintsData(config: unknown): boolean {
  if (Array.isArray(config)) return false;
  const type =
    (config as { layer?: { type?: unknown }; type?: unknown } | null)?.layer?.type ??
    (config as { type?: unknown } | null)?.type;
  if (typeof type !== 'string' || !type) return true;
  return DATA_TYPES.has(type);
}

export function isWeatherData(code: string): boolean {
  if (!code) return false;
  if (NEVER_PREFIXES.some((p) => code.startsWith(p)) || NEVER_SUFFIXES.some((s) => code.endsWith(s)))
    return false;
  if (!engine) return true;
  const known = remembered.get(code);
  if (known !== undefined) return known;
  let answer = true;
  try {
    answer = configPaintsData(engine.getWeatherLayerConfig(code));
  } catch {
    answer = true;
  }
  remembered.set(code, answer);
  return answer;
}
