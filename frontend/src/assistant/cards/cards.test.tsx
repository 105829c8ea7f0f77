import { cleanup, render, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

// The native routine's test reads the same table: the assistant's positions and the page's agree.
import degreesMinutesTable from '../../../../core/tests/data/degrees_minutes.tsv?raw';
import { formatLatLon } from '../positionText';
import { readCard, type ChartCard, type MapCard } from './cardTypes';
import { ChartCardView } from './ChartCardView';
import { chartCsv, chartOption, chartValueText } from './chartOption';
import { sketchBounds, sketchPoint } from './mapSketch';

vi.mock('./echartsLoader', () => ({ loadCharts: () => Promise.reject(new Error('chunk missing')) }));

afterEach(cleanup);

function chart(members: Partial<ChartCard>): ChartCard {
  return {
    type: 'chart',
    id: 'a1-1',
    kind: 'bar',
    title: '',
    x: [],
    series: [{ name: '', data: [1] }],
    xLabel: null,
    yLabel: null,
    unit: null,
    ...members,
  };
}

const labels = (n: number) => Array.from({ length: n }, (_, i) => `d${i + 1}`);
const values = (n: number) => Array.from({ length: n }, (_, i) => i);

describe('chart option', () => {
  it('adds the zoom slider past 24 categories and shows every label up to 12', () => {
    const wide = chartOption(chart({ x: labels(30), series: [{ name: 'SST', data: values(30) }] }));
    expect(wide).toMatchObject({
      dataZoom: [{ type: 'inside' }, { type: 'slider', height: 16, bottom: 6 }],
      grid: { bottom: 44, top: 18 },
      xAxis: { axisLabel: { interval: 'auto', hideOverlap: true, width: 48 } },
    });
    const narrow = chartOption(chart({ x: labels(12), series: [{ name: 'SST', data: values(12) }] }));
    expect(narrow).toMatchObject({ grid: { bottom: 8 }, xAxis: { axisLabel: { interval: 0, width: 48 } } });
    expect('dataZoom' in narrow && narrow.dataZoom).toBeUndefined();
    const few = chartOption(chart({ x: labels(3), series: [{ name: '', data: values(3) }] }));
    expect(few).toMatchObject({ xAxis: { axisLabel: { width: 100 } } });
  });

  it('draws each kind by its rules', () => {
    const two = [
      { name: 'a', data: [1, null, 3] },
      { name: 'b', data: [4, 5, 6] },
    ];
    const area = chartOption(chart({ kind: 'area', series: two, unit: '°C' }));
    expect(area).toMatchObject({
      grid: { top: 34 },
      legend: { top: 0 },
      xAxis: { data: ['1', '2', '3'], boundaryGap: false },
      yAxis: { name: '°C', scale: true },
      tooltip: { trigger: 'axis' },
    });
    expect(area.series[0]).toMatchObject({
      type: 'line',
      smooth: true,
      connectNulls: false,
      areaStyle: { opacity: 0.18 },
      symbolSize: 5,
    });
    const bar = chartOption(chart({ kind: 'bar', yLabel: 'Catch', unit: 'kg' }));
    expect(bar).toMatchObject({ yAxis: { name: 'Catch', scale: false }, xAxis: { boundaryGap: true } });
    expect(bar.series[0]).toMatchObject({ barMaxWidth: 28, itemStyle: { borderRadius: [4, 4, 0, 0] } });
    expect('legend' in bar && bar.legend).toBeUndefined();
    const scatter = chartOption(chart({ kind: 'scatter' }));
    expect(scatter).toMatchObject({
      tooltip: { trigger: 'item' },
      series: [{ type: 'scatter', symbolSize: 9 }],
    });
  });

  it('draws a pie from the first series only, a missing value as 0', () => {
    const pie = chartOption(
      chart({
        kind: 'pie',
        x: ['Cá ngừ', 'Mực', 'Cá thu'],
        series: [
          { name: 'share', data: [5, null] },
          { name: 'ignored', data: [1, 1, 1] },
        ],
      }),
    );
    expect(pie.series).toEqual([
      expect.objectContaining({
        type: 'pie',
        radius: ['38%', '66%'],
        center: ['50%', '45%'],
        data: [
          { name: 'Cá ngừ', value: 5 },
          { name: 'Mực', value: 0 },
          { name: 'Cá thu', value: 0 },
        ],
      }),
    ]);
    expect(pie).toMatchObject({ legend: { bottom: 0, type: 'scroll' } });
  });

  it('formats tooltip values with two decimals at most and the unit', () => {
    expect(chartValueText(28.456, '°C')).toBe('28.46 °C');
    expect(chartValueText(3.1, null)).toBe('3.1');
    expect(chartValueText(2, 'kn')).toBe('2 kn');
    expect(chartValueText(null, 'kn')).toBe('—');
    expect(chartValueText('x', null)).toBe('—');
  });
});

describe('chart CSV', () => {
  it('writes a header, one row per category, empty cells for gaps, and quotes what needs it', () => {
    const csv = chartCsv(
      chart({
        x: ['Mon', 'Tue, AM', 'say "hi"'],
        series: [
          { name: '', data: [1.5, null, 3] },
          { name: 'line\nbreak', data: [4, 5] },
        ],
      }),
    );
    expect(csv).toBe(',value,"line\nbreak"\nMon,1.5,4\n"Tue, AM",,5\n"say ""hi""",3,');
    expect(chartCsv(chart({ series: [{ name: 'n', data: [7, 8] }] }))).toBe(',n\n1,7\n2,8');
  });

  it('stands in for the chart when the library cannot be loaded', async () => {
    const { container } = render(
      <ChartCardView
        card={chart({ title: '<b>SST</b>', x: ['a'], series: [{ name: 's', data: [2] }] })}
        language="en"
      />,
    );
    await waitFor(() =>
      expect(container.querySelector('[data-testid="chart-csv"] pre')?.textContent).toBe(',s\na,2'),
    );
    expect(container.querySelector('.sv-ai-card-title')?.textContent).toBe('<b>SST</b>');
    expect(container.querySelector('b, canvas')).toBeNull();
  });
});

describe('cards read from outside', () => {
  it('keeps what is drawable and refuses the rest', () => {
    expect(readCard({ type: 'chart', series: [{ data: [] }] })).toBeNull();
    expect(
      readCard({ type: 'map', points: [{ lat: 91, lon: 0 }], lines: [{ coords: [[1, 2]] }] }),
    ).toBeNull();
    expect(readCard({ type: 'html', body: '<script>' })).toBeNull();
    expect(readCard([1])).toBeNull();
    const map = readCard({
      type: 'map',
      id: 'a1-2',
      points: [
        { kind: 'boat', lat: 10, lon: 106, label: 7 },
        { kind: 'own', lat: 'x', lon: 106 },
      ],
      lines: [
        {
          coords: [
            [106, 10],
            [107, 11],
            [400, 1],
          ],
          label: 'leg',
        },
      ],
    }) as MapCard;
    expect(map.points).toEqual([{ kind: 'point', lat: 10, lon: 106, label: null }]);
    expect(map.lines).toEqual([
      {
        coords: [
          [106, 10],
          [107, 11],
        ],
        label: 'leg',
      },
    ]);
    expect(
      readCard({ type: 'chart', kind: 'radar', x: [1, true], series: [{ data: ['a', 2] }] }),
    ).toMatchObject({
      kind: 'bar',
      x: ['1', ''],
      series: [{ name: '', data: [null, 2] }],
    });
    expect(readCard({ type: 'proposal', id: 'p1', center: { lat: 100, lon: 0 }, preset: '' })).toMatchObject({
      center: null,
      preset: null,
      oceanLayers: [],
    });
  });
});

describe('map sketch', () => {
  it('widens the box by the larger of 0.05° and 12 % of each span, north up', () => {
    const card = readCard({
      type: 'map',
      points: [
        { lat: 10, lon: 106 },
        { lat: 11, lon: 108 },
      ],
    }) as MapCard;
    const bounds = sketchBounds(card);
    expect(bounds.west).toBeCloseTo(105.76);
    expect(bounds.east).toBeCloseTo(108.24);
    expect(bounds.south).toBeCloseTo(9.76);
    expect(bounds.north).toBeCloseTo(11.24);
    expect(sketchPoint(bounds, 106, 10)).toEqual([34.8, 159.2]);
    const single = sketchBounds(readCard({ type: 'map', points: [{ lat: 10, lon: 106 }] }) as MapCard);
    expect(single.north - single.south).toBeCloseTo(0.1);
    expect(sketchPoint(single, 106, 10)).toEqual([180, 95]);
  });

  it('writes positions in degrees and minutes', () => {
    expect(formatLatLon(10.5, -106.25)).toBe("10°30.00'N 106°15.00'W");
    expect(formatLatLon(-0.0001, 179.99999)).toBe("0°00.01'S 180°00.00'E");
    const rows = degreesMinutesTable
      .split('\n')
      .filter((line) => line !== '' && !line.startsWith('#'))
      .map((line) => line.split('\t'));
    expect(rows.length).toBeGreaterThan(0);
    for (const [lat, lon, text] of rows)
      expect(formatLatLon(Number(lat), Number(lon)), `${lat} ${lon}`).toBe(text);
  });
});
