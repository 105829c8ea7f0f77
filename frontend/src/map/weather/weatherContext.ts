// The running weather engine as the page's weather parts see it: the SDK's map
// controller once it reported itself loaded, and a generation that counts new
// controllers (each resets the weather parts' error boundaries). The members the page
// calls are typed by the pinned SDK's own definitions (types only: the SDK itself stays
// in its lazy chunk), so a call or an override the SDK would not read fails to compile,
// in the page and in the page tests' engine double alike.
import type { ColorScaleOptions, MaplibreMapController, WeatherLayerOptions } from '@xweather/mapsgl';
import { create } from 'zustand';

type Sdk = MaplibreMapController;

export type WeatherEngineTimeline = Pick<
  Sdk['timeline'],
  | 'startDate'
  | 'endDate'
  | 'currentDate'
  | 'goToDate'
  | 'on'
  | 'off'
  | 'play'
  | 'pause'
  | 'resume'
  | 'isAnimating'
  | 'isPaused'
  | 'enable'
>;

// What the page calls on the SDK's map controller.
export interface WeatherController extends Pick<
  Sdk,
  | 'addWeatherLayer'
  | 'removeWeatherLayer'
  | 'hasLayer'
  | 'setPaintProperty'
  | 'addLegendControl'
  | 'removeLegendControl'
  | 'addDataInspectorControl'
  | 'removeDataInspectorControl'
> {
  weatherProvider: Pick<Sdk['weatherProvider'], 'getWeatherLayerConfig'>;
  /** The engine's clock: the weather layers show the time it stands at. */
  timeline?: WeatherEngineTimeline;
  /** The chart the engine draws on (its style's layers, for placing a layer below others). */
  map?: { getStyle(): { layers?: Array<{ id: string; 'source-layer'?: string }> } | undefined };
  dispose?(): void;
}

// The overrides the page hands `addWeatherLayer`, in the SDK's own shape.
export type EngineOverrides = Partial<WeatherLayerOptions>;

// The SDK's colour scales by name (its `styles.getColorScale`), handed over with the
// controller since the SDK itself is only in the engine's chunk.
export type NamedColorScale = (name: string) => ColorScaleOptions | undefined;

interface WeatherContextState {
  controller: WeatherController | null;
  namedScale: NamedColorScale | null;
  generation: number;
}

export const useWeatherContext = create<WeatherContextState>(() => ({
  controller: null,
  namedScale: null,
  generation: 0,
}));

export function publishWeatherController(
  controller: WeatherController | null,
  namedScale: NamedColorScale | null = null,
): void {
  useWeatherContext.setState((s) => ({
    controller,
    namedScale: controller ? namedScale : null,
    generation: s.generation + (controller ? 1 : 0),
  }));
}
