// The simulated fleet of the browser mock: an own vessel, boats circling near the
// coast, ships on a lane, ships lying still, a ferry and four targets gone silent.
// Every target reports on its own time grid; history is one sample per whole minute.
import type { TrackSample, VesselPosition } from '../types';

export interface Motion {
  lat: number;
  lon: number;
  cog: number | null;
  sog: number | null;
}

export interface MockVessel {
  mmsi: number;
  name: string | null;
  shipClass: string;
  own: boolean;
  intervalMs: number;
  heading: boolean;
  navStatus: string | null;
  silentSinceMs: number | null; // ms before the mock's creation
  motion(t: number): Motion;
  passageStart?(t: number): number;
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const KN_TO_DEG_PER_MS = 1 / 60 / 3_600_000; // one knot in degrees of latitude per ms

function round1(value: number): number {
  return Math.round(value * 10) / 10;
}

function circling(lat: number, lon: number, radiusDeg: number, periodMs: number, phase: number) {
  return (t: number): Motion => {
    const angle = ((t / periodMs) * 2 * Math.PI + phase) % (2 * Math.PI);
    const speed = (2 * Math.PI * radiusDeg * 60) / (periodMs / HOUR);
    return {
      lat: lat + radiusDeg * Math.cos(angle),
      lon: lon + (radiusDeg * Math.sin(angle)) / Math.cos((lat * Math.PI) / 180),
      cog: round1(((((angle * 180) / Math.PI + 90) % 360) + 360) % 360),
      sog: round1(speed),
    };
  };
}

function lane(northbound: boolean, offset: number) {
  const south = 9.6;
  const north = 11.2;
  const speed = 12;
  const passageMs = ((north - south) / (speed * KN_TO_DEG_PER_MS)) | 0;
  const motion = (t: number): Motion => {
    const progress = ((t + offset) % passageMs) / passageMs;
    const lat = northbound ? south + (north - south) * progress : north - (north - south) * progress;
    return { lat, lon: northbound ? 107.55 : 107.62, cog: northbound ? 0 : 180, sog: speed };
  };
  const passageStart = (t: number) => t - ((t + offset) % passageMs);
  return { motion, passageStart };
}

function still(lat: number, lon: number) {
  return (): Motion => ({ lat, lon, cog: null, sog: 0 });
}

function ferry(t: number): Motion {
  const a = { lat: 10.345, lon: 107.08 };
  const b = { lat: 10.41, lon: 106.98 };
  const crossing = 20 * MINUTE;
  const stop = 6 * MINUTE;
  const cycle = 2 * (crossing + stop);
  const phase = t % cycle;
  const leg = (from: typeof a, to: typeof a, f: number, cog: number): Motion => ({
    lat: from.lat + (to.lat - from.lat) * f,
    lon: from.lon + (to.lon - from.lon) * f,
    cog,
    sog: 9.5,
  });
  if (phase < crossing) return leg(a, b, phase / crossing, 303.5);
  if (phase < crossing + stop) return { ...b, cog: null, sog: 0 };
  if (phase < 2 * crossing + stop) return leg(b, a, (phase - crossing - stop) / crossing, 123.5);
  return { ...a, cog: null, sog: 0 };
}

const BOAT_NAMES = [
  'BV 92468 TS',
  'BTh 96789 TS',
  'KG 91234 TS',
  'BV 93115 TS',
  'TG 90456 TS',
  'BT 97321 TS',
  'CM 95087 TS',
  'BV 94002 TS',
  'KG 92777 TS',
  null,
  'BTh 98110 TS',
  'BV 90909 TS',
  'ST 91818 TS',
  'TG 93636 TS',
];

function vessel(
  partial: Omit<MockVessel, 'own' | 'silentSinceMs' | 'heading' | 'navStatus'> & Partial<MockVessel>,
) {
  return { own: false, silentSinceMs: null, heading: false, navStatus: null, ...partial } as MockVessel;
}

export function mockFleet(): MockVessel[] {
  const fleet: MockVessel[] = [
    vessel({
      mmsi: 0,
      name: null,
      shipClass: 'gps',
      own: true,
      intervalMs: 2000,
      motion: circling(10.3, 107.15, 0.03, 40 * MINUTE, 0),
    }),
  ];
  BOAT_NAMES.forEach((name, i) =>
    fleet.push(
      vessel({
        mmsi: 574100101 + i,
        name,
        shipClass: 'class_b',
        intervalMs: 30_000,
        heading: i % 3 === 0,
        navStatus: i % 4 === 0 ? 'EngagedInFishing' : null,
        motion: circling(
          10.1 + (i % 5) * 0.08,
          107.0 + Math.floor(i / 5) * 0.12,
          0.02 + (i % 3) * 0.01,
          (30 + i * 3) * MINUTE,
          i,
        ),
      }),
    ),
  );
  fleet.push(
    vessel({
      mmsi: 574100201,
      name: 'BV 95555 TS',
      shipClass: 'class_b',
      intervalMs: 180_000,
      motion: circling(10.05, 107.35, 0.01, 6 * HOUR, 1),
    }),
    vessel({
      mmsi: 574100202,
      name: null,
      shipClass: 'class_b',
      intervalMs: 180_000,
      motion: circling(9.95, 107.25, 0.012, 7 * HOUR, 2),
    }),
  );
  ['VINASHIP STAR', 'SEA DRAGON', 'PACIFIC PEARL', 'HAI PHONG 08', 'MEKONG GLORY', 'ORIENT BRIDGE'].forEach(
    (name, i) => {
      const { motion, passageStart } = lane(i < 3, i * 37 * MINUTE);
      fleet.push(
        vessel({
          mmsi: 574200301 + i,
          name,
          shipClass: 'class_a',
          intervalMs: 6000,
          heading: true,
          navStatus: 'UnderWayUsingEngine',
          motion,
          passageStart,
        }),
      );
    },
  );
  fleet.push(
    vessel({
      mmsi: 574200401,
      name: 'PTSC TANKER 2',
      shipClass: 'class_a',
      intervalMs: 180_000,
      navStatus: 'Moored',
      motion: still(10.335, 107.07),
    }),
    vessel({
      mmsi: 574200402,
      name: 'LONG PHU 12',
      shipClass: 'class_a',
      intervalMs: 180_000,
      navStatus: 'AtAnchor',
      motion: still(10.25, 107.2),
    }),
    vessel({
      mmsi: 574200403,
      name: 'BIEN DONG 05',
      shipClass: 'class_a',
      intervalMs: 180_000,
      navStatus: 'AtAnchor',
      motion: still(10.22, 107.26),
    }),
    vessel({
      mmsi: 574200501,
      name: 'GREENLINES',
      shipClass: 'class_a',
      intervalMs: 4000,
      heading: true,
      navStatus: 'UnderWayUsingEngine',
      motion: ferry,
    }),
  );
  [8, 11, 16, 22].forEach((minutes, i) =>
    fleet.push(
      vessel({
        mmsi: 574300601 + i,
        name: i === 3 ? 'BTh 99001 TS' : null,
        shipClass: i === 3 ? 'class_a' : 'class_b',
        intervalMs: 30_000,
        navStatus: i === 3 ? 'EngagedInFishing' : null,
        silentSinceMs: minutes * MINUTE,
        motion: circling(10.0 + i * 0.1, 106.85, 0.015, HOUR, i),
      }),
    ),
  );
  return fleet;
}

// The time of the vessel's last report at `t` (null before it ever reported).
export function lastReport(vessel: MockVessel, t: number, createdAt: number): number {
  const offset = (vessel.mmsi * 7919) % vessel.intervalMs;
  let at = Math.floor((t - offset) / vessel.intervalMs) * vessel.intervalMs + offset;
  if (vessel.silentSinceMs !== null) at = Math.min(at, createdAt - vessel.silentSinceMs);
  return at;
}

export function positionOf(vessel: MockVessel, at: number, ownMmsi: number | null): VesselPosition {
  const motion = vessel.motion(at);
  return {
    mmsi: vessel.own && ownMmsi ? ownMmsi : vessel.mmsi,
    name: vessel.name,
    isOwn: vessel.own,
    shipClass: vessel.shipClass,
    lat: motion.lat,
    lon: motion.lon,
    cog: motion.cog,
    sog: motion.sog,
    heading: vessel.heading && motion.cog !== null ? Math.round(motion.cog) : null,
    navStatus: vessel.navStatus,
    positionAt: new Date(at).toISOString(),
  };
}

// The samples of a vessel between `from` and `to`: every whole minute, and its end.
export function samplesOf(vessel: MockVessel, from: number, to: number, createdAt: number): TrackSample[] {
  const last = Math.min(to, lastReport(vessel, to, createdAt));
  const start = vessel.passageStart ? Math.max(from, vessel.passageStart(last)) : from;
  const samples: TrackSample[] = [];
  const sample = (t: number) => {
    const m = vessel.motion(t);
    samples.push({ sampledAt: new Date(t).toISOString(), lat: m.lat, lon: m.lon, cog: m.cog, sog: m.sog });
  };
  let t = Math.ceil(start / MINUTE) * MINUTE;
  for (; t <= last; t += MINUTE) sample(t);
  const lastMinute = t - MINUTE;
  if (last >= start && (samples.length === 0 || last - lastMinute > 1000)) sample(last);
  return samples;
}
