// The chart library, fetched on the first chart card and kept for the page. It is a
// chunk of its own, so a page that never shows a chart never loads it.
import type * as EChartsCore from 'echarts/core';

export type Charts = typeof EChartsCore;

let loading: Promise<Charts> | null = null;

export function loadCharts(): Promise<Charts> {
  loading ??= import('./echartsSetup').then(
    (module) => module.charts,
    (error: unknown) => {
      // A failed load may succeed for a later card.
      loading = null;
      throw error;
    },
  );
  return loading;
}
