// A setup's day on the weather engine: the day stays the map date, and the engine goes as
// near as its window allows, along the same road as the timeline's own moves.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { LocaleProvider } from '../../i18n/LocaleProvider';
import { mapDay } from '../../map/mapDay';
import { useMapStore } from '../../map/mapStore';
import { FISHERS_ZONE, inTimeZone } from '../../map/testing/timeZone';
import { engineDouble, type EngineDouble } from '../../map/testing/weatherEngineDouble';
import { controllerWindow } from '../../map/weather/controllerWindow';
import { publishWeatherController } from '../../map/weather/weatherContext';
import { WeatherKitViews } from '../../map/weather/WeatherKitViews';
import { TooltipProvider } from '../../ui/Tooltip';
import { installWorkspace } from './installWorkspace';
import { applyWorkspaceSpec } from './workspaceSetups';

inTimeZone(FISHERS_ZONE);

let engine: EngineDouble;

beforeEach(() => {
  // The engine started at 06:00 on 1 June in Vietnam: its window ends at 06:00 on 8 June.
  vi.useFakeTimers({ now: new Date('2026-05-31T23:00:00.000Z'), toFake: ['Date'] });
  engine = engineDouble({}, controllerWindow(Date.now()));
  publishWeatherController(engine);
  installWorkspace();
  localStorage.setItem('umi_locale', 'en-US');
  render(
    <LocaleProvider>
      <TooltipProvider>
        <WeatherKitViews controller={engine} />
      </TooltipProvider>
    </LocaleProvider>,
  );
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  publishWeatherController(null);
  useMapStore.setState({ timestamp: undefined });
  localStorage.clear();
});

describe("a setup dated the setups' last day", () => {
  it('keeps that day as the map date while the engine shows its last hour', async () => {
    const applied: string[] = [];
    await act(async () => void applied.push(...(await applyWorkspaceSpec({ date: '2026-06-08' })).applied));
    expect(applied).toEqual(['date']);
    expect(useMapStore.getState().timestamp).toBe('2026-06-08T05:00:00.000Z');
    expect(mapDay(useMapStore.getState().timestamp)).toBe('2026-06-08');
    expect(engine.timeline.currentDate.toISOString()).toBe('2026-06-07T23:00:00.000Z');
  });

  it('leaves the engine on the hour the label shows after a scrub back and forth', async () => {
    await act(async () => void (await applyWorkspaceSpec({ date: '2026-06-08' })));
    act(() => void fireEvent.click(screen.getByTestId('engine-timeline')));
    const scrubber = screen.getByRole('slider', { name: 'Weather layers hour' });
    act(() => void fireEvent.keyDown(scrubber, { key: 'ArrowLeft' }));
    act(() => void fireEvent.keyDown(scrubber, { key: 'ArrowRight' }));
    expect(useMapStore.getState().timestamp).toBe('2026-06-07T23:00:00.000Z');
    expect(engine.timeline.currentDate.toISOString()).toBe('2026-06-07T23:00:00.000Z');
  });
});
