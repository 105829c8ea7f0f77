// What a chart card becomes: the ECharts option that draws it and the CSV that stands in
// for it (and that the copy button hands out). Titles, series names and labels stay
// plain data here; ECharts draws them on its canvas and escapes them in its tooltip.
import { toCsv } from '../../markdown/csv';
import type { ChartCard } from './cardTypes';

export const CHART_PALETTE = [
  '#38bdf8',
  '#f59e0b',
  '#34d399',
  '#f472b6',
  '#a78bfa',
  '#fb7185',
  '#facc15',
  '#2dd4bf',
];

const ZOOM_FROM_CATEGORIES = 24;
const ALL_LABELS_UP_TO = 12;
const TEXT = '#cfe0f1';
const MUTED = '#8aa2bb';
const GRID_LINE = '#1c3048';

// Labels along the category axis: the card's, or 1, 2, … for the first series.
export function chartCategories(card: ChartCard): string[] {
  if (card.x.length > 0) return card.x;
  return Array.from({ length: card.series[0]?.data.length ?? 0 }, (_, index) => String(index + 1));
}

// A value as the tooltip shows it: two decimals at most, then the unit.
export function chartValueText(value: unknown, unit: string | null): string {
  if (typeof value !== 'number' || !Number.isFinite(value)) return '—';
  const rounded = String(Math.round(value * 100) / 100);
  return unit ? `${rounded} ${unit}` : rounded;
}

export function chartCsv(card: ChartCard): string {
  const header = ['', ...card.series.map((series) => series.name || 'value')];
  const rows = chartCategories(card).map((label, index) => [
    label,
    ...card.series.map((series) => {
      const value = series.data[index];
      return typeof value === 'number' ? String(value) : '';
    }),
  ]);
  return toCsv([header, ...rows]);
}

function tooltip(card: ChartCard, trigger: 'item' | 'axis') {
  return {
    trigger,
    confine: true,
    backgroundColor: 'rgba(8, 20, 34, 0.94)',
    borderColor: '#27405c',
    textStyle: { color: '#eaf2fb', fontSize: 12 },
    valueFormatter: (value: unknown) => chartValueText(value, card.unit),
  };
}

function pieOption(card: ChartCard) {
  const values = card.series[0]?.data ?? [];
  return {
    color: CHART_PALETTE,
    tooltip: tooltip(card, 'item'),
    legend: { type: 'scroll', bottom: 0, textStyle: { color: TEXT }, pageTextStyle: { color: MUTED } },
    series: [
      {
        type: 'pie',
        name: card.series[0]?.name ?? '',
        radius: ['38%', '66%'],
        center: ['50%', '45%'],
        label: { color: TEXT },
        data: card.x.map((name, index) => ({ name, value: values[index] ?? 0 })),
      },
    ],
  };
}

export function chartOption(card: ChartCard) {
  if (card.kind === 'pie') return pieOption(card);
  const categories = chartCategories(card);
  const zoomed = categories.length > ZOOM_FROM_CATEGORIES;
  const several = card.series.length > 1;
  const bar = card.kind === 'bar';
  const smooth = card.kind === 'line' || card.kind === 'area';
  return {
    color: CHART_PALETTE,
    grid: { left: 8, right: 14, top: several ? 34 : 18, bottom: zoomed ? 44 : 8, containLabel: true },
    tooltip: tooltip(card, card.kind === 'scatter' ? 'item' : 'axis'),
    legend: several
      ? { type: 'scroll', top: 0, textStyle: { color: TEXT }, pageTextStyle: { color: MUTED } }
      : undefined,
    dataZoom: zoomed
      ? [{ type: 'inside' }, { type: 'slider', height: 16, bottom: 6, textStyle: { color: MUTED } }]
      : undefined,
    xAxis: {
      type: 'category',
      data: categories,
      name: card.xLabel ?? undefined,
      nameTextStyle: { color: MUTED },
      boundaryGap: bar,
      axisLine: { lineStyle: { color: GRID_LINE } },
      axisLabel: {
        color: MUTED,
        interval: categories.length <= ALL_LABELS_UP_TO ? 0 : 'auto',
        hideOverlap: true,
        width: Math.max(48, 300 / Math.max(categories.length, 1)),
        overflow: 'break',
      },
    },
    yAxis: {
      type: 'value',
      name: card.yLabel ?? card.unit ?? undefined,
      nameTextStyle: { color: MUTED },
      scale: !bar,
      axisLabel: { color: MUTED },
      splitLine: { lineStyle: { color: GRID_LINE } },
    },
    series: card.series.map((series) => ({
      type: card.kind === 'area' ? 'line' : card.kind,
      name: series.name,
      data: series.data,
      smooth,
      connectNulls: false,
      symbolSize: card.kind === 'scatter' ? 9 : 5,
      ...(card.kind === 'area' ? { areaStyle: { opacity: 0.18 } } : {}),
      ...(bar ? { barMaxWidth: 28, itemStyle: { borderRadius: [4, 4, 0, 0] } } : {}),
    })),
  };
}
