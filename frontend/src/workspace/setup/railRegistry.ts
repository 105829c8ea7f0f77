// One record per rail entry, written by the workspace's gate around every entry, so a map
// setup can turn an entry on or off exactly as a click would, and page parts can follow
// what the rail shows. Weather layer owners are the other page parts that turn weather
// layers on outside the rail.
export type RailGroup = 'weather' | 'fish';

export interface RailRecord {
  group: RailGroup;
  layerId: string;
  label: string;
  active: boolean;
  unavailable: boolean;
  setActive(on: boolean): void;
  /** The identity of the entry that wrote the record. */
  token: object;
}

export interface WeatherLayerOwner {
  id: string;
  active?(): { stateId: string; weatherId: string }[];
  setActive(stateIds: readonly string[], on: boolean): void;
}

type Listener = () => void;

const records = new Map<string, RailRecord>();
const owners: WeatherLayerOwner[] = [];
const listeners = new Set<Listener>();
let version = 0;

export const railRecordKey = (group: RailGroup, layerId: string): string => `${group}:${layerId}`;

export function bumpRegistryVersion(): void {
  version += 1;
  for (const listener of [...listeners]) listener();
}

export const registryVersion = (): number => version;

export function subscribeRegistry(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function writeRailRecord(record: RailRecord): void {
  const key = railRecordKey(record.group, record.layerId);
  const before = records.get(key);
  records.set(key, record);
  if (
    !before ||
    before.token !== record.token ||
    before.active !== record.active ||
    before.unavailable !== record.unavailable ||
    before.label !== record.label
  ) {
    bumpRegistryVersion();
  }
}

// An entry that unmounts after another took its key leaves the newer record alone.
export function removeRailRecord(group: RailGroup, layerId: string, token: object): void {
  const key = railRecordKey(group, layerId);
  if (records.get(key)?.token !== token) return;
  records.delete(key);
  bumpRegistryVersion();
}

export const railRecord = (group: RailGroup, layerId: string): RailRecord | undefined =>
  records.get(railRecordKey(group, layerId));

export const railRecords = (group?: RailGroup): RailRecord[] =>
  [...records.values()].filter((r) => group === undefined || r.group === group);

export function addWeatherOwner(owner: WeatherLayerOwner): () => void {
  owners.push(owner);
  bumpRegistryVersion();
  return () => {
    const at = owners.indexOf(owner);
    if (at >= 0) owners.splice(at, 1);
    bumpRegistryVersion();
  };
}

export const weatherOwners = (): readonly WeatherLayerOwner[] => owners;

// A failing owner, or one that cannot tell, counts as one with nothing on.
export function ownerLayers(owner: WeatherLayerOwner): { stateId: string; weatherId: string }[] {
  try {
    return owner.active?.() ?? [];
  } catch {
    return [];
  }
}

// Resolves as soon as `check` gives a value (checked at once and on every notification of
// `subscribe`), or at the time-out with whatever `check` gives then.
export function waitFor<T>(
  check: () => T | undefined,
  timeoutMs: number,
  subscribe: (listener: Listener) => () => void,
): Promise<T | undefined> {
  const now = check();
  if (now !== undefined) return Promise.resolve(now);
  return new Promise((resolve) => {
    const finish = () => {
      clearTimeout(timer);
      unsubscribe();
      resolve(check());
    };
    const timer = setTimeout(finish, timeoutMs);
    const unsubscribe = subscribe(() => {
      if (check() !== undefined) finish();
    });
  });
}

export const waitForRailRecord = (group: RailGroup, layerId: string, timeoutMs: number) =>
  waitFor(() => railRecord(group, layerId), timeoutMs, subscribeRegistry);

// For tests: an empty registry.
export function resetRailRegistry(): void {
  records.clear();
  owners.length = 0;
  version = 0;
}
