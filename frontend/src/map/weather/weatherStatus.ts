// The weather engine's status as the page shows it, for the page's lifetime.
import { create } from 'zustand';

export type WeatherEngineState = 'off' | 'loading' | 'ready' | 'unavailable';

export interface WeatherEngineStatus {
  status: WeatherEngineState;
  // Manual retries asked for.
  retries: number;
  // The gate has left "loading" once since the chart started: the weather controls show.
  settled: boolean;
}

export const useWeatherStatus = create<WeatherEngineStatus>(() => ({
  status: 'off',
  retries: 0,
  settled: false,
}));
