// The running weather engine as the page's weather parts see it: the SDK's map
// controller once it reported itself loaded, and a generation that counts new
// controllers (each resets the weather parts' error boundaries).
import { create } from 'zustand';

export interface WeatherEngineTimeline {
  startDate: Date;
  endDate: Date;
  goToDate(date: Date): void;
}

// What the page calls on the SDK's map controller.
export interface WeatherController {
  addWeatherLayer(code: string, overrides?: Record<string, unknown>, beforeId?: string): unknown;
  removeWeatherLayer(code: string): void;
  hasLayer(code: string): boolean;
  weatherProvider: { getWeatherLayerConfig(code: string): unknown };
  setPaintProperty?(layerId: string, property: string, value: unknown): void;
  /** The engine's clock: the weather layers show the time it stands at. */
  timeline?: WeatherEngineTimeline;
  /** Values of the visible weather layers at a point, by layer id. */
  queryPromise?(coord: { lat: number; lon: number }): Promise<Record<string, unknown>>;
  dispose?(): void;
}

interface WeatherContextState {
  controller: WeatherController | null;
  generation: number;
}

export const useWeatherContext = create<WeatherContextState>(() => ({ controller: null, generation: 0 }));

export function publishWeatherController(controller: WeatherController | null): void {
  useWeatherContext.setState((s) => ({ controller, generation: s.generation + (controller ? 1 : 0) }));
}
