import type { Map as MapLibreMap } from 'maplibre-gl';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useMapStore } from '../mapStore';
import { MapDouble } from '../testing/mapDouble';
import { FISHERS_ZONE, inTimeZone } from '../testing/timeZone';
import { switchFishOff } from './fishSwitch';
import { installHabitatZones } from './habitatZones';
import { setHabitatOpacity, useHabitatOpacity } from './zoneLayers';

const map = new MapDouble();
vi.mock('../currentMap', () => ({
  currentMap: () => map as unknown as MapLibreMap,
  subscribeCurrentMap: () => () => {},
}));

// Habitat answers held until the test settles them, newest last.
const pending: Array<{ species: string; time?: string; settle(answer: unknown): void }> = [];
const drawn: Array<[string, unknown]> = [];
vi.mock('./zoneLayers', async (original) => {
  const real = await original<typeof import('./zoneLayers')>();
  return {
    ...real,
    habitatLayers: (species: string, time?: string) =>
      new Promise((resolve) => pending.push({ species, time, settle: resolve })),
    drawZoneLayers: (...args: Parameters<typeof real.drawZoneLayers>) => {
      drawn.push([args[1], args[2]]);
    },
  };
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
inTimeZone(FISHERS_ZONE);
let uninstall: () => void;

beforeEach(() => {
  pending.length = 0;
  drawn.length = 0;
  useHabitatOpacity.setState({ opacity: {} });
  useMapStore.setState({ activeFishLayerIds: ['ca_thu'], timestamp: '2026-12-13T12:00:00Z' });
  uninstall = installHabitatZones();
});
afterEach(() => uninstall());

describe('habitat zones drawn again while an answer loads', () => {
  it('draws the newest date only, whichever answer comes last', async () => {
    useMapStore.setState({ timestamp: '2026-12-14T12:00:00Z' });
    useMapStore.setState({ timestamp: '2026-12-15T12:00:00Z' });
    expect(pending.map((p) => p.time)).toEqual(['2026-12-14', '2026-12-15']);
    pending[1].settle('zones of the 15th');
    await flush();
    pending[0].settle('zones of the 14th');
    await flush();
    expect(drawn).toEqual([['ca_thu', 'zones of the 15th']]);
  });

  // Habitat is daily: the weather engine's play writes a map date every hour, up to a
  // dozen a second.
  it('asks again only when the day in Vietnam changes, not at every hour played', () => {
    for (const hour of ['13', '14', '15', '16'])
      useMapStore.setState({ timestamp: `2026-12-13T${hour}:00:00.000Z` });
    expect(pending).toEqual([]);
    useMapStore.setState({ timestamp: '2026-12-13T17:00:00.000Z' });
    expect(pending.map((p) => p.time)).toEqual(['2026-12-14']);
  });

  it.each([
    ['switched off from the rail', () => switchFishOff('ca_thu')],
    ['taken off the active list', () => useMapStore.setState({ activeFishLayerIds: [] })],
  ])('draws nothing for a species %s meanwhile', async (_, switchOff) => {
    setHabitatOpacity('ca_thu', 0.4);
    useMapStore.setState({ timestamp: '2026-12-14T12:00:00Z' });
    expect(pending).toHaveLength(2);
    switchOff();
    for (const request of pending) request.settle('zones');
    await flush();
    expect(drawn).toEqual([]);
  });
});
