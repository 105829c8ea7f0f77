import { describe, expect, it } from 'vitest';

import { vesselPosition } from '../testing/fixtures';
import type { LiveSnapshot, VesselPosition } from '../types';
import { liveEntries, ownVector, STALE_MS } from './liveEntries';
import { destination, distanceNm } from './seaGeometry';

const NOW = Date.parse('2026-05-01T08:00:00.000Z');

const vessel = (patch: Partial<VesselPosition>) => vesselPosition(NOW, patch);

function snapshot(targets: VesselPosition[], own: VesselPosition | null = null): LiveSnapshot {
  return { at: new Date(NOW).toISOString(), own, targets };
}

describe('live entries', () => {
  it.each([
    [
      'reported 6 min ago',
      { positionAt: new Date(NOW - STALE_MS).toISOString(), sog: 8, cog: 90 },
      'b',
      'sv-ais-target',
      90,
    ],
    [
      'reported 6 min 1 s ago',
      { positionAt: new Date(NOW - STALE_MS - 1000).toISOString(), sog: 8, cog: 90 },
      'stale',
      'sv-ais-target',
      90,
    ],
    ['without a report time', { positionAt: null }, 'stale', 'sv-ais-target-still', 0],
    ['at 0.4 kn', { sog: 0.4, cog: 120 }, 'b', 'sv-ais-target-still', 0],
    ['at 0.5 kn with only a course', { sog: 0.5, cog: 120 }, 'b', 'sv-ais-target', 120],
    ['at 0.5 kn with a heading', { sog: 0.5, cog: 120, heading: 130 }, 'b', 'sv-ais-target', 130],
    ['moving without a direction', { sog: 5, cog: 360 }, 'b', 'sv-ais-target-still', 0],
    ['at 102.2 kn (not available)', { sog: 102.2, cog: 10 }, 'b', 'sv-ais-target-still', 0],
    ['of class A', { shipClass: 'class_a' }, 'a', 'sv-ais-target-still', 0],
    ['of class "ClassA"', { shipClass: 'ClassA' }, 'a', 'sv-ais-target-still', 0],
    ['of a base station', { shipClass: 'base_station' }, 'other', 'sv-ais-target-still', 0],
  ])('draws a target %s', (_, patch, tone, icon, rot) => {
    const [entry] = liveEntries(snapshot([vessel(patch as Partial<VesselPosition>)]), NOW);
    expect(entry.properties).toMatchObject({ tone, icon, rot, own: false });
    expect(entry.properties.sort).toBe(tone === 'stale' ? 0 : 1);
  });

  it('puts the own vessel first, once, and drops targets without a valid position', () => {
    const own = vessel({ mmsi: 574999999, isOwn: true, name: ' Sea Star ', sog: 6, cog: 45 });
    const entries = liveEntries(
      snapshot(
        [
          vessel({ mmsi: 1, name: '  ' }),
          vessel({ mmsi: 574999999, name: 'duplicate' }),
          vessel({ mmsi: 2, lat: 91 }),
          vessel({ mmsi: 3, lon: null }),
          vessel({ mmsi: 4, isOwn: true }),
          vessel({ mmsi: 5, lon: Number.NaN }),
        ],
        own,
      ),
      NOW,
    );
    expect(
      entries.map((e) => [e.vessel.mmsi, e.properties.label, e.properties.tone, e.properties.icon]),
    ).toEqual([
      [574999999, 'Sea Star', 'own', 'sv-ais-own'],
      [1, '1', 'b', 'sv-ais-target-still'],
    ]);
    expect(entries[0].properties).toMatchObject({ sort: 3, prio: 0, rot: 45 });
  });

  it('names the own GPS without an MMSI, and keeps a target of MMSI 0 when no own vessel is drawn', () => {
    const own = vessel({ mmsi: 0, isOwn: true, shipClass: 'gps' });
    expect(liveEntries(snapshot([], own), NOW)[0].properties).toMatchObject({
      label: 'Tàu mình (GPS)',
      icon: 'sv-ais-own-still',
    });
    expect(liveEntries(snapshot([vessel({ mmsi: 0 })], vessel({ mmsi: 0, lat: null })), NOW)).toHaveLength(1);
  });

  it('draws the own course vector only for a fresh, moving own vessel with a course', () => {
    const moving = vessel({ isOwn: true, sog: 10, cog: 90, lat: 10, lon: 107 });
    const [line] = ownVector(snapshot([], moving), NOW).features;
    const [, end] = line.geometry.coordinates;
    expect(distanceNm(10, 107, end[1], end[0])).toBeCloseTo(1, 6); // 10 kn for six minutes
    expect(end[1]).toBeCloseTo(10, 3);
    expect(end[0]).toBeGreaterThan(107);
    for (const patch of [
      { sog: 0.4 },
      { cog: null },
      { positionAt: new Date(NOW - STALE_MS - 1000).toISOString() },
      { sog: Number.NaN },
    ]) {
      expect(ownVector(snapshot([], { ...moving, ...patch }), NOW).features).toEqual([]);
    }
  });

  it('finds destinations on the great circle', () => {
    const [lon, lat] = destination(0, 0, 0, 60);
    expect(lat).toBeCloseTo(((60 / 3440.065) * 180) / Math.PI, 9);
    expect(lon).toBeCloseTo(0, 9);
    const [lon2, lat2] = destination(10, 107, 270, 30);
    expect(distanceNm(10, 107, lat2, lon2)).toBeCloseTo(30, 6);
  });
});
