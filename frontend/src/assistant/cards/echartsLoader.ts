// The chart library, fetched on the first chart card and kept for the page. It is a
// chunk of its own, so a page that never shows a chart never loads it.
import type * as EChartsCore from 'echarts/core';

import { loadOnce } from '../../app/lazyChunk';

export type Charts = typeof EChartsCore;

// A failed load may succeed for a later card.
export const loadCharts: () => Promise<Charts> = loadOnce(() =>
  import('./echartsSetup').then((module) => module.charts),
);
