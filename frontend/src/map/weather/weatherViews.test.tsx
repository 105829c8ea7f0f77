import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { LocaleProvider } from '../../i18n/LocaleProvider';
import { TooltipProvider } from '../../ui/Tooltip';
import { pressSliderAt, sliderLine } from '../../ui/testing/slider';
import { resetUi, setUi } from '../../workspace/workspaceUi';
import { DayBar } from '../DayTimeline';
import { useMapStore } from '../mapStore';
import { resetLayerFamiliesForTests } from '../rail/layerFamilies';
import { engineDouble, type EngineDouble } from '../testing/weatherEngineDouble';
import { HOUR_FORMAT } from './EngineTimeline';
import { WEATHER_LAYERS } from './weatherCatalog';
import { publishWeatherController } from './weatherContext';
import { WeatherKitViews, WeatherLegendSlot } from './WeatherKitViews';
import {
  changeLayerSettings,
  setWeatherCode,
  switchWeatherLayer,
  useWeatherLayerState,
} from './weatherLayerState';
import { WeatherLayerTree } from './WeatherLayerTree';
import { WeatherRailEntries } from './WeatherRailEntries';
import { TOP_NODES, TREE_GROUPS, TREE_LAYERS, treeLayer } from './weatherTree';

let engine: EngineDouble;

function inLanguage(tag: string, ui: React.ReactNode) {
  localStorage.setItem('umi_locale', tag);
  return render(
    <LocaleProvider>
      <TooltipProvider>{ui}</TooltipProvider>
    </LocaleProvider>,
  );
}

beforeEach(() => {
  resetLayerFamiliesForTests();
  useWeatherLayerState.setState({ states: {}, settings: {} });
  engine = engineDouble({ precip: ['precip-rate', 'precip-accum'] });
  publishWeatherController(engine);
});
afterEach(() => {
  cleanup();
  useMapStore.setState({ timestamp: undefined });
  publishWeatherController(null);
  resetUi();
  localStorage.clear();
});

describe('the weather layer tree', () => {
  it('puts the top items first, then the groups in order, covering every catalogue code', () => {
    expect(
      TOP_NODES.map((n) => (n.kind === 'multi' ? `${n.id}[${n.children.map((c) => c.stateId)}]` : n.stateId)),
    ).toEqual([
      'winds[wind-gusts,wind-particles]',
      'waves[wave-heights,wave-periods,wave-particles]',
      'swell[swell-heights,swell-periods,swell-particles]',
      'ocean-currents[ocean-currents,ocean-currents-particles]',
      'radar',
      'satellite',
      'satellite-geocolor',
    ]);
    expect(TREE_GROUPS.map((g) => g.title)).toEqual([
      'map.layerGroup.conditions',
      'map.layerGroup.alerts',
      'map.layerGroup.fires',
      ...[
        'maritime',
        'wind',
        'clouds-satellite',
        'precipitation',
        'temperature',
        'pressure',
        'tropical',
        'severe',
        'air-quality',
      ].map((c) => `map.category.${c}`),
      'map.layerGroup.mapOther',
    ]);
    const groupCodes = (id: string) =>
      TREE_GROUPS.find((g) => g.id === id)!.children.map((c) => (c.kind === 'layer' ? c.stateId : c.id));
    expect(groupCodes('conditions')).toEqual([
      'precip',
      'temperatures-boundaries',
      'temperatures',
      'temperatures-contour',
      'dew-points',
      'pressure-msl',
      'humidity',
      'feels-like',
      'storm-surge',
      'tide-heights',
      'swell-heights',
      'sst',
    ]);
    expect(groupCodes('alerts')).toEqual(['alerts', 'topical-cyclones']);
    expect(groupCodes('maritime')).toEqual([
      'wave-dir',
      'swell-dir',
      'swell2-heights',
      'swell2-periods',
      'swell2-dir',
      'swell3-heights',
      'swell3-periods',
      'swell3-dir',
    ]);
    expect(groupCodes('tropical')).not.toContain('tropical-cyclones');
    // Every code is reachable, and the category groups repeat none placed above them.
    const codes = new Set(TREE_LAYERS.map((l) => l.weatherId));
    expect(WEATHER_LAYERS.filter((l) => !codes.has(l.id))).toEqual([]);
    const inCategories = TREE_GROUPS.slice(3).flatMap((g) =>
      g.children.map((c) => (c as { stateId: string }).stateId),
    );
    expect(new Set(inCategories).size).toBe(inCategories.length);
    expect(treeLayer('temperatures-boundaries')?.controls).toMatchObject({
      colorScales: ['Default', 'Inferno', 'Viridis', 'White'],
      interval: { value: 10, choices: [0, 1, 2, 5, 10] },
      range: { min: -60, max: 120 },
      labels: true,
    });
    expect(treeLayer('topical-cyclones')).toMatchObject({ weatherId: 'tropical-cyclones', selected: true });
  });

  it.each([
    [
      'en-US',
      ['Winds', 'Waves', 'Swell', 'Ocean Currents'],
      ['Conditions', 'Severe', 'Other', 'Maritime'],
      'Map & other',
      'Wind Direction (Animated Flow)',
    ],
    [
      'vi-VN',
      ['Gió', 'Sóng', 'Sóng lừng', 'Dòng chảy biển'],
      ['Tình hình thời tiết', 'Nguy hiểm', 'Khác', 'Hàng hải'],
      'Bản đồ và khác',
      'Hướng gió (dòng chuyển động)',
    ],
  ])('titles the nodes in %s', (tag, tops, groups, lastGroup, flow) => {
    const { container } = inLanguage(tag, <WeatherLayerTree />);
    const multiTitles = [...container.querySelectorAll('.sv-tree-multi-head')].map((n) => n.textContent);
    expect(multiTitles).toEqual(tops);
    const summaries = [...container.querySelectorAll('.sv-tree-group-head')].map((n) => n.textContent);
    expect(summaries.slice(0, 4)).toEqual(groups);
    expect(summaries.at(-1)).toBe(lastGroup);
    expect(container.querySelector('[data-tree-node="wind-particles"]')?.textContent).toBe(flow);
  });

  it('lets a multi-select item keep several layers on, each with its controls', () => {
    const { container } = inLanguage('en-US', <WeatherLayerTree />);
    const box = (id: string) => container.querySelector(`[data-tree-node="${id}"] [role="checkbox"]`)!;
    act(() => void fireEvent.click(box('wave-heights')));
    act(() => void fireEvent.click(box('wave-particles')));
    expect([...engine.layers.keys()]).toEqual(['wave-heights', 'wave-particles']);
    expect(engine.layers.get('wave-heights')).toEqual({ paint: { opacity: 0.6 } });
    expect(engine.layers.get('wave-particles')).toEqual({ paint: { opacity: 0.9 } });
    const controls = container.querySelector('[data-layer-controls="wave-heights"]')!;
    const opacity = within(controls as HTMLElement).getByRole('slider', { name: 'Opacity' });
    expect([opacity.getAttribute('aria-valuenow'), opacity.getAttribute('aria-valuetext')]).toEqual([
      '0.6',
      '60%',
    ]);
    // The temperatures drawn with boundaries are a layer of their own beside the plain ones.
    act(() => void fireEvent.click(box('temperatures-boundaries')));
    act(() => void fireEvent.click(box('temperatures')));
    expect(engine.layers.get('temperatures-boundaries')).toMatchObject({ id: 'temperatures-boundaries' });
    expect(engine.layers.has('temperatures')).toBe(true);
    act(() => void fireEvent.click(box('wave-heights')));
    expect(engine.layers.has('wave-heights')).toBe(false);
    expect(engine.layers.has('wave-particles')).toBe(true);
  });
});

describe('the rail entries on the engine', () => {
  const range = (min: number, max: number, more: object = {}) => ({
    paint: { sample: { colorscale: { range: { min, max }, ...more } } },
  });
  it.each([
    ['radar', undefined, []],
    ['satellite-geocolor', undefined, []],
    ['ocean-currents', range(0, 4), ['ocean-currents-particles']],
    ['sst', range(0, 35, { interval: 2 }), []],
    ['wind-gusts', range(0, 60), ['wind-particles']],
    ['wave-heights', range(0, 15), ['wave-particles']],
  ])('turns %s on with its fixed configuration', (code, overrides, subLayers) => {
    setWeatherCode(code, true);
    expect(engine.layers.get(code)).toEqual(overrides);
    expect([...engine.layers.keys()]).toEqual([code, ...subLayers]);
    setWeatherCode(code, false);
    expect(engine.layers.size).toBe(0);
  });

  it('shows the settings button on an active single-layer entry, and the settings redraw the layer', async () => {
    const { container } = inLanguage('en-US', <WeatherRailEntries codes={['sst', 'precip']} />);
    const press = (code: string) =>
      act(() => void fireEvent.click(container.querySelector(`[data-layer-id="${code}"] .pl-rail-button`)!));
    expect(container.querySelector('.pl-rail-settings-button')).toBeNull();
    press('precip');
    expect(container.querySelector('.pl-rail-settings-button')).toBeNull();
    press('sst');
    const button = screen.getByRole('button', { name: 'Sea surface temperature: Layer settings' });
    act(() => void fireEvent.click(button));
    const popover = screen.getByRole('dialog', { name: 'Sea surface temperature: Layer settings' });
    expect(button.getAttribute('aria-expanded')).toBe('true');
    expect(within(popover).getByRole('heading').textContent).toBe('Temperature Contours');
    // Both ends of the range on one line; a key moves one end by a step and is let go at once.
    const from = within(popover).getByRole('slider', { name: 'From' });
    const to = within(popover).getByRole('slider', { name: 'To' });
    expect([from, to].map((t) => [t.getAttribute('aria-valuemin'), t.getAttribute('aria-valuemax')])).toEqual(
      [
        ['0', '35'],
        ['0', '35'],
      ],
    );
    act(() => void fireEvent.keyDown(from, { key: 'ArrowRight' }));
    expect(engine.layers.get('sst')).toEqual(range(1, 35, { interval: 2 }));
    expect(within(popover).getByText('1 – 35')).toBeTruthy();
    const interval = within(popover).getByRole('combobox', { name: 'Colour step' });
    fireEvent.keyDown(interval, { key: 'Enter' });
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual([
      'Smooth',
      '1 °C',
      '2 °C',
      '5 °C',
      '10 °C',
    ]);
    act(() => void fireEvent.click(screen.getByRole('option', { name: '5 °C' })));
    expect(engine.layers.get('sst')).toEqual(range(1, 35, { interval: 5 }));
    // Choosing in the list inside the popover leaves the popover open.
    expect(screen.getByRole('dialog', { name: 'Sea surface temperature: Layer settings' })).toBe(popover);
    const opacity = within(popover).getByRole('slider', { name: 'Opacity' });
    act(() => void fireEvent.keyDown(opacity, { key: 'ArrowLeft' }));
    expect(engine.setPaintProperty).toHaveBeenCalledWith('sst', 'opacity', 0.95);
    // Escape closes the popover and gives the focus back to its button.
    act(() => void fireEvent.keyDown(opacity, { key: 'Escape' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(button.getAttribute('aria-expanded')).toBe('false');
    await waitFor(() => expect(document.activeElement).toBe(button));
  });
});

describe("the kit's views on the engine", () => {
  // Every engine is started around now: the doubles' windows (from 10 December) reach a
  // week ahead of this hour, so the page has no cause to start them again.
  beforeEach(() => void vi.useFakeTimers({ now: new Date('2026-12-12T12:00:00.000Z'), toFake: ['Date'] }));
  afterEach(() => void vi.useRealTimers());

  it('holds the engine at the map date inside its window, follows its own moves, and turns the cyclones on', () => {
    useMapStore.setState({ timestamp: '2026-12-15T05:00:00.000Z' });
    render(<WeatherKitViews controller={engine} />);
    expect(engine.timeline.goToDate).toHaveBeenLastCalledWith(new Date('2026-12-15T05:00:00.000Z'));
    expect(engine.layers.get('topical-cyclones')).toEqual({ id: 'topical-cyclones' });
    // The engine's own moves (its play) set the map date, by its hours.
    engine.timeline.currentDate = new Date('2026-12-12T09:20:00.000Z');
    act(() => engine.timeline.emit('advance'));
    expect(useMapStore.getState().timestamp).toBe('2026-12-12T09:00:00.000Z');
    // A map date that came from the engine does not send it back.
    expect(engine.timeline.goToDate).toHaveBeenCalledTimes(1);
    cleanup();
    engine.timeline.currentDate = new Date('2026-12-14T00:00:00.000Z');
    engine.timeline.emit('advance');
    expect(useMapStore.getState().timestamp).toBe('2026-12-12T09:00:00.000Z');
  });

  // The engine's go-to announces itself with "advance" from inside the call; a date
  // outside its window (a setup a week ahead, the morning after a night's run) must stay
  // the map date, or the ocean panel, closures and habitat show the engine's last day.
  it.each([
    ['a week ahead, past the window', '2026-12-21T05:00:00.000Z', '2026-12-21T00:00:00.000Z'],
    ['before the window', '2026-12-08T12:00:00.000Z', '2026-12-10T00:00:00.000Z'],
    ['inside the window, off the hour', '2026-12-15T05:17:00.000Z', '2026-12-15T05:17:00.000Z'],
  ])('keeps a map date %s while the engine goes as near as it can', (_, date, engineAt) => {
    render(<WeatherKitViews controller={engine} />);
    expect(useMapStore.getState().timestamp).toBeUndefined();
    act(() => useMapStore.getState().changeTimestamp(date));
    expect(engine.timeline.currentDate.toISOString()).toBe(engineAt);
    expect(useMapStore.getState().timestamp).toBe(date);
    // A later advance at the date the engine was sent to is still the page's move.
    act(() => engine.timeline.emit('advance'));
    expect(useMapStore.getState().timestamp).toBe(date);
  });

  it('shows its timeline collapsed in place of the day bar, opened to a scrubber with play', () => {
    useMapStore.setState({ timestamp: '2026-12-15T05:00:00.000Z' });
    const bar = () => screen.queryByTestId('day-timeline');
    const view = inLanguage(
      'en-US',
      <>
        <DayBar />
        <WeatherKitViews controller={engine} />
      </>,
    );
    expect(bar()).toBeNull();
    const hour = new Intl.DateTimeFormat('en-US', HOUR_FORMAT);
    const collapsed = screen.getByRole('button', {
      name: `Open the weather timeline: ${hour.format(new Date('2026-12-15T05:00:00.000Z'))}`,
    });
    expect(collapsed.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByRole('slider')).toBeNull();
    act(() => void fireEvent.click(collapsed));

    // The scrubber runs over the engine's whole hours; a step is an hour of map date.
    const scrubber = screen.getByRole('slider', { name: 'Weather layers hour' });
    expect([scrubber.getAttribute('aria-valuemin'), scrubber.getAttribute('aria-valuemax')]).toEqual([
      '0',
      '264',
    ]);
    expect(scrubber.getAttribute('aria-valuenow')).toBe('125');
    act(() => void fireEvent.keyDown(scrubber, { key: 'ArrowRight' }));
    expect(useMapStore.getState().timestamp).toBe('2026-12-15T06:00:00.000Z');
    expect(engine.timeline.currentDate.toISOString()).toBe('2026-12-15T06:00:00.000Z');
    expect(scrubber.getAttribute('aria-valuetext')).toBe(hour.format(new Date('2026-12-15T06:00:00.000Z')));

    // Play and pause are the engine's; its played hours come back as the map date.
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
    expect(engine.timeline.play).toHaveBeenCalledTimes(1);
    engine.timeline.currentDate = new Date('2026-12-16T10:40:00.000Z');
    act(() => engine.timeline.emit('advance'));
    expect(useMapStore.getState().timestamp).toBe('2026-12-16T11:00:00.000Z');
    expect(screen.getByTestId('engine-timeline-label').textContent).toBe(
      hour.format(new Date('2026-12-16T11:00:00.000Z')),
    );
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Pause' })));
    expect(engine.timeline.pause).toHaveBeenCalledTimes(1);
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
    expect(engine.timeline.resume).toHaveBeenCalledTimes(1);
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Collapse the timeline' })));
    expect(screen.queryByRole('slider')).toBeNull();

    // Without the engine the day bar is back.
    view.rerender(
      <LocaleProvider>
        <DayBar />
      </LocaleProvider>,
    );
    expect(bar()).not.toBeNull();
  });

  // The engine's played hour came back as the map date; a scrub forward and back to it
  // must move the engine back there too, as the label and the scrubber go.
  it.each([
    ['an hour', 'ArrowRight', 'ArrowLeft'],
    ['ten hours', 'PageUp', 'PageDown'],
  ])(
    'keeps the engine on the hour the label shows after play, pause and a scrub of %s back',
    (_, forth, back) => {
      useMapStore.setState({ timestamp: '2026-12-15T05:00:00.000Z' });
      inLanguage('en-US', <WeatherKitViews controller={engine} />);
      act(() => void fireEvent.click(screen.getByTestId('engine-timeline')));
      act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
      engine.timeline.currentDate = new Date('2026-12-15T06:00:00.000Z');
      act(() => engine.timeline.emit('advance'));
      act(() => void fireEvent.click(screen.getByRole('button', { name: 'Pause' })));
      const scrubber = screen.getByRole('slider', { name: 'Weather layers hour' });
      act(() => void fireEvent.keyDown(scrubber, { key: forth }));
      act(() => void fireEvent.keyDown(scrubber, { key: back }));

      const hour = new Intl.DateTimeFormat('en-US', HOUR_FORMAT);
      expect(useMapStore.getState().timestamp).toBe('2026-12-15T06:00:00.000Z');
      expect(screen.getByTestId('engine-timeline-label').textContent).toBe(
        hour.format(new Date('2026-12-15T06:00:00.000Z')),
      );
      expect(engine.timeline.currentDate.toISOString()).toBe('2026-12-15T06:00:00.000Z');
    },
  );

  // A map date beyond the engine's window: a day picked on the day bar before the engine
  // started, a setup dated past its reach, or a played hour rounded down before the
  // window's first whole hour. The scrubber stands at its end under the date's own hour
  // and every way of moving it counts from that hour, so the end's hour can be picked.
  describe('with the map date beyond the engine’s window', () => {
    // Off the hour at both ends, as a window counted from the moment the engine started.
    const window = { start: new Date('2026-12-10T00:20:00.000Z'), end: new Date('2026-12-20T23:40:00.000Z') };
    const FIRST = '2026-12-10T01:00:00.000Z';
    const LAST = '2026-12-20T23:00:00.000Z';
    const picked = (date: string) => () => act(() => useMapStore.getState().changeTimestamp(date));
    const before = picked('2026-12-09T12:00:00.000Z');
    const after = picked('2026-12-22T12:00:00.000Z');
    const played = (clock: EngineDouble) => {
      act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
      clock.timeline.currentDate = new Date('2026-12-10T00:25:00.000Z');
      act(() => clock.timeline.emit('advance'));
      act(() => void fireEvent.click(screen.getByRole('button', { name: 'Pause' })));
    };
    const scrubber = () => screen.getByRole('slider', { name: 'Weather layers hour' });
    const press = (key: string) => () => act(() => void fireEvent.keyDown(scrubber(), { key }));
    const pressAt = (on: 'thumb' | 'line', clientX: number) => () =>
      pressSliderAt(scrubber(), on === 'thumb' ? scrubber() : sliderLine(scrubber()), clientX);
    const hour = (iso: string) => new Intl.DateTimeFormat('en-US', HOUR_FORMAT).format(new Date(iso));

    it.each([
      ['before it', 'Home', before, '0', press('Home'), FIRST],
      ['before it', 'ArrowLeft', before, '0', press('ArrowLeft'), FIRST],
      ['before it', 'ArrowRight, an hour on', before, '0', press('ArrowRight'), FIRST],
      ['before it', 'a click on the thumb at the left end', before, '0', pressAt('thumb', 0), FIRST],
      ['before it', 'a click on the line at the left end', before, '0', pressAt('line', 0), FIRST],
      ['before it', 'End', before, '0', press('End'), LAST],
      ['past it', 'End', after, '262', press('End'), LAST],
      ['past it', 'PageDown, ten hours back', after, '262', press('PageDown'), LAST],
      ['past it', 'a click on the thumb at the right end', after, '262', pressAt('thumb', 400), LAST],
      ['past it', 'Home', after, '262', press('Home'), FIRST],
      ['played to before its first hour', 'Home', played, '0', press('Home'), FIRST],
      ['played to before its first hour', 'ArrowRight, an hour on', played, '0', press('ArrowRight'), FIRST],
    ])('from a date %s, picks the hour %s leads to', (_, __, arrive, end, move, picks) => {
      const clock = engineDouble({}, window);
      inLanguage('en-US', <WeatherKitViews controller={clock} />);
      act(() => void fireEvent.click(screen.getByTestId('engine-timeline')));
      arrive(clock);
      const date = useMapStore.getState().timestamp!;
      expect(date).not.toBe(picks);
      expect([scrubber().getAttribute('aria-valuenow'), scrubber().getAttribute('aria-valuetext')]).toEqual([
        end,
        hour(date),
      ]);

      move();
      expect(useMapStore.getState().timestamp).toBe(picks);
      expect(clock.timeline.currentDate.toISOString()).toBe(picks);
      expect(screen.getByTestId('engine-timeline-label').textContent).toBe(hour(picks));
    });
  });

  // "Time bar and colour scale" off hides the control, still mounted: the engine's play
  // would go on with nothing on screen to stop it.
  it('pauses the engine when the time bar is hidden, and leaves it paused when it is shown again', () => {
    inLanguage('en-US', <WeatherKitViews controller={engine} />);
    act(() => void fireEvent.click(screen.getByTestId('engine-timeline')));
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
    expect(engine.timeline.isAnimating).toBe(true);
    act(() => setUi({ timeBar: false }));
    expect(engine.timeline.pause).toHaveBeenCalledTimes(1);
    expect(engine.timeline.isAnimating).toBe(false);
    act(() => setUi({ timeBar: true }));
    expect(engine.timeline.isAnimating).toBe(false);
    expect([engine.timeline.play, engine.timeline.resume].map((f) => f.mock.calls.length)).toEqual([1, 0]);
    expect(screen.getByRole('button', { name: 'Play' })).toBeTruthy();
  });

  it('names the hour in the UI language', () => {
    useMapStore.setState({ timestamp: '2026-12-15T05:00:00.000Z' });
    inLanguage('vi-VN', <WeatherKitViews controller={engine} />);
    const label = screen.getByTestId('engine-timeline-label').textContent;
    expect(label).toBe(
      new Intl.DateTimeFormat('vi-VN', HOUR_FORMAT).format(new Date('2026-12-15T05:00:00.000Z')),
    );
    expect(screen.getByRole('button', { name: `Mở dòng thời gian thời tiết: ${label}` })).toBeTruthy();
  });

  it('draws the legend in its slot, 500 px wide or 280 px in a narrow window, again on a resize', () => {
    const { container } = render(<WeatherLegendSlot controller={engine} />);
    const slot = container.querySelector<HTMLElement>('#map_legend')!;
    expect(engine.addLegendControl).toHaveBeenLastCalledWith(slot, {
      width: 500,
      system: 'metric',
      toggleOnClick: true,
    });
    expect(slot.style.width).toBe('500px');
    act(() => {
      window.innerWidth = 700;
      window.dispatchEvent(new Event('resize'));
    });
    expect(engine.removeLegendControl).toHaveBeenCalledTimes(1);
    expect(engine.addLegendControl).toHaveBeenLastCalledWith(slot, {
      width: 280,
      system: 'metric',
      toggleOnClick: true,
    });
    expect(slot.className).toBe('sv-wx-legend is-narrow');
    window.innerWidth = 1024;
  });
});

describe('switching tree layers', () => {
  // The SDK reads no scale by name: a named scale is the SDK's own colour stops, laid over
  // the layer's range; value labels are the code's text layer, not a paint member.
  it('draws the temperatures below the boundaries, with a named scale and their text layer', () => {
    engine.map = {
      getStyle: () => ({ layers: [{ id: 'water' }, { id: 'boundary-country', 'source-layer': 'boundary' }] }),
    };
    publishWeatherController(engine, (name) =>
      name === 'Inferno' ? { stops: [0, '#000004', 1, '#fcffa4'] } : undefined,
    );
    const spec = treeLayer('temperatures-boundaries')!;
    switchWeatherLayer(spec, true);
    expect(engine.calls).toEqual(['add temperatures-boundaries before boundary-country']);
    changeLayerSettings(spec, { colorScale: 'Inferno' });
    expect(engine.layers.get('temperatures-boundaries')?.paint?.sample?.colorscale).toEqual({
      range: { min: -60, max: 120 },
      stops: [-60, '#000004', 120, '#fcffa4'],
      interval: 10,
    });
    changeLayerSettings(spec, { labels: true });
    expect(engine.layers.has('temperatures-text')).toBe(true);
    switchWeatherLayer(spec, false);
    expect([...engine.layers.keys()]).toEqual([]);
  });

  it('removes an existing engine layer of the same id before adding it again', () => {
    engine.layers.set('radar', undefined);
    switchWeatherLayer(treeLayer('radar')!, true);
    expect(engine.calls).toEqual(['remove radar', 'add radar']);
    expect(engine.layers.get('radar')).toEqual({
      paint: { sample: { colorscale: { interval: 10 }, quality: 'exact' } },
    });
  });
});
