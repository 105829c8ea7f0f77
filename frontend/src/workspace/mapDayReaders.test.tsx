// Every part that reads a day off the map date reads the day the timeline's label shows,
// also for the hours a scrub or the weather engine's play writes before 07:00 in Vietnam
// (the UTC day before).
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { ComposerContext } from '../assistant/ComposerContext';
import { buildMapContext } from '../assistant/mapContext';
import { closureDate } from '../map/closures/closureModel';
import { useMapStore } from '../map/mapStore';
import { FISHERS_ZONE, inTimeZone } from '../map/testing/timeZone';
import { DockedOcean } from './DockedOcean';

const oceanDays: Array<string | undefined> = [];
vi.mock('../map/ocean/panel/OceanApp', () => ({
  OceanApp: ({ time }: { time?: string }) => {
    oceanDays.push(time);
    return null;
  },
}));

inTimeZone(FISHERS_ZONE);

beforeEach(() => {
  oceanDays.length = 0;
  // 03:00 on 8 June in Vietnam.
  useMapStore.setState({ timestamp: '2026-06-07T20:00:00.000Z', activeFishLayerIds: [] });
});
afterEach(() => {
  cleanup();
  useMapStore.setState({ timestamp: undefined });
});

describe('an hour before 07:00 in Vietnam', () => {
  it('is 8 June for the Ocean panel, the assistant, the composer and the closures alike', () => {
    render(<DockedOcean />);
    expect(oceanDays.at(-1)).toBe('2026-06-08');
    expect(buildMapContext().date).toBe('2026-06-08');
    render(<ComposerContext language="en" />);
    expect(screen.getByTestId('assistant-workspace').textContent).toMatch(/Jun 8$/);
    expect(closureDate(useMapStore.getState().timestamp)).toBe('2026-06-08');
  });
});
