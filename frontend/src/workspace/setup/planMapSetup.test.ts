import { describe, expect, it } from 'vitest';
import type { LayerInstance } from '../../map/ocean/stack/instances';
import type { MapSetupContext, MapSetupSpec, SetupCatalogEntry } from './mapSetupTypes';
import { isCalendarDay, planMapSetup } from './planMapSetup';

const layer = (presentations: string[], extra: Partial<SetupCatalogEntry> = {}): SetupCatalogEntry => ({
  presentations,
  defaultPresentation: presentations[0],
  vector: false,
  depths: [0],
  ...extra,
});

const CATALOG = new Map<string, SetupCatalogEntry>([
  ['ocean-temp-depth', layer(['color', 'footprint', 'isoline', 'front'], { depths: [0, 30, 60] })],
  ['ocean-chlorophyll', layer(['color', 'footprint', 'isoline'])],
  ['ocean-currents', layer(['color', 'arrow'], { vector: true, depths: [0, 50] })],
  ['ocean-depth', layer(['color', 'isoline'])],
]);

const entry = (uid: string, layerId: string, presentation: string, visible = true): LayerInstance =>
  ({ uid, layerId, presentation, visible, opacity: 1 }) as LayerInstance;

const LIVE_STACK = [
  entry('t', 'ocean-temp-depth', 'color'),
  entry('c', 'ocean-chlorophyll', 'isoline'),
  entry('d', 'ocean-depth', 'color', false),
];

function context(
  overrides: Partial<MapSetupContext> = {},
  live: Partial<MapSetupContext['live']> = {},
): MapSetupContext {
  return {
    catalog: CATALOG,
    oceanPresets: [
      { id: 'tz-sst-front', layers: [{ layerId: 'ocean-temp-depth', presentation: 'front' }], depth: 30 },
    ],
    speciesIds: ['ca-ngu', 'muc', 'ca-nuc'],
    weatherIds: new Set(['wind', 'radar', 'wind-particles']),
    isWeatherData: (code) => code === 'wind' || code === 'radar',
    speciesAvailable: (species) => species !== 'ca-nuc',
    ...overrides,
    live: { stack: LIVE_STACK, species: ['muc'], weather: ['radar'], ...live },
  };
}

describe('planMapSetup', () => {
  it.each<[string, MapSetupSpec, Record<string, unknown>]>([
    ['lat 86 is no view', { view: { lat: 86, lon: 100 } }, { skippedUnknown: ['view'] }],
    ['lon 181 is no view', { view: { lat: 10, lon: 181 } }, { skippedUnknown: ['view'] }],
    [
      'zoom 20 becomes 12',
      { view: { lat: 10, lon: 107, zoom: 20 } },
      { view: { lat: 10, lon: 107, zoom: 12 } },
    ],
    ['zoom 1 becomes 3', { view: { lat: 10, lon: 107, zoom: 1 } }, { view: { lat: 10, lon: 107, zoom: 3 } }],
    ['2025-02-30 is no day', { date: '2025-02-30' }, { skippedUnknown: ['date'] }],
    ['a real day is kept', { date: '2024-02-29' }, { applied: ['date'], date: '2024-02-29' }],
    ['closures must be a boolean', { closures: 'yes' }, { applied: [] }],
    ['closures off', { closures: false }, { applied: ['closures'], closures: false }],
  ])('%s', (_name, spec, expected) => {
    const plan = planMapSetup(spec, context());
    expect(plan).toMatchObject(expected);
    for (const key of ['view', 'date', 'closures'] as const)
      if (!(key in expected)) expect(plan[key]).toBeUndefined();
  });

  it('reuse hides every visible entry not asked for; add hides nothing', () => {
    const ask = [{ layerId: 'ocean-chlorophyll', presentation: 'color' }];
    const reuse = planMapSetup({ merge: 'reuse', oceanLayers: ask }, context());
    expect(reuse.oceanMerge).toEqual({
      show: [],
      hide: ['t', 'c'],
      add: [{ layerId: 'ocean-chlorophyll', presentation: 'color' }],
    });
    expect(reuse.dataLayers).toBe(1 + 1 + 1); // the added colour field, muc, radar
    const added = planMapSetup({ merge: 'add', oceanLayers: ask }, context());
    expect(added.oceanMerge?.hide).toEqual([]);
    expect(added.dataLayers).toBe(2 + 1 + 1);
    expect(added.needsMulti).toBe(true);
  });

  it('reuse with an empty list hides every visible entry', () => {
    expect(planMapSetup({ merge: 'reuse', oceanLayers: [] }, context()).oceanMerge).toEqual({
      show: [],
      hide: ['t', 'c'],
      add: [],
    });
  });

  it('a hidden match is shown again instead of added, a visible one counts as present', () => {
    const plan = planMapSetup(
      { merge: 'reuse', oceanLayers: [{ layerId: 'ocean-depth' }, { layerId: 'ocean-temp-depth' }] },
      context(),
    );
    expect(plan.oceanMerge).toEqual({ show: ['d'], hide: ['c'], add: [] });
    expect(plan.applied).toEqual(['ocean-depth', 'ocean-temp-depth']);
  });

  it('merge refusals: unknown layer, presentation not offered, depth on a flat layer, no catalogue', () => {
    const plan = planMapSetup(
      {
        merge: 'add',
        oceanLayers: [
          { layerId: 'ocean-nothing' },
          { layerId: 'ocean-depth', presentation: 'arrow' },
          { layerId: 'ocean-chlorophyll', presentation: 'color', depth: 30 },
          { layerId: 'ocean-currents', presentation: 'particles', depth: 50 },
        ],
      },
      context(),
    );
    expect(plan.skippedUnknown).toEqual(['ocean-nothing', 'ocean-depth', 'ocean-chlorophyll']);
    expect(plan.oceanMerge?.add).toEqual([
      { layerId: 'ocean-currents', presentation: 'particles', depth: 50 },
    ]);
    const offline = planMapSetup(
      { merge: 'add', oceanLayers: [{ layerId: 'ocean-salinity' }] },
      context({ catalog: null }),
    );
    expect(offline.skippedUnavailable).toEqual(['ocean-salinity']);
  });

  it('a merge carrying a depth applies it as the shared depth instead of dropping it', () => {
    const plan = planMapSetup(
      { merge: 'add', oceanLayers: [{ layerId: 'ocean-temp-depth' }], depth: 60 },
      context(),
    );
    expect(plan.depth).toEqual({ value: 60 });
    expect(plan.applied).toContain('depth');
    expect(planMapSetup({ merge: 'add', oceanLayers: [], depth: -5 }, context()).skippedUnknown).toEqual([
      'depth',
    ]);
  });

  it('oceanStack wins over oceanLayers and the merge path is not taken', () => {
    const plan = planMapSetup(
      {
        merge: 'reuse',
        oceanStack: [{ layerId: 'ocean-currents', presentation: 'arrow', density: 4, visible: false }],
        oceanLayers: [{ layerId: 'ocean-chlorophyll' }],
        depth: 50,
      },
      context(),
    );
    expect(plan.oceanMerge).toBeUndefined();
    expect(plan.ocean).toEqual({
      entries: [
        { layerId: 'ocean-currents', presentation: 'arrow', settings: { density: 4, visible: false } },
      ],
      depth: 50,
    });
    expect(plan.applied).toEqual(['ocean-currents', 'depth']);
    expect(plan.dataLayers).toBe(0 + 1 + 1);
  });

  it('an unknown ocean preset with a depth skips the preset and applies the depth', () => {
    const plan = planMapSetup({ oceanPreset: 'tz-none', depth: 50 }, context());
    expect(plan).toMatchObject({ skippedUnknown: ['tz-none'], applied: ['depth'], depth: { value: 50 } });
    expect(plan.ocean).toBeUndefined();
  });

  it('a known ocean preset replaces the stack with its own depth and id', () => {
    expect(planMapSetup({ oceanPreset: 'tz-sst-front' }, context()).ocean).toEqual({
      entries: [{ layerId: 'ocean-temp-depth', presentation: 'front' }],
      depth: 30,
      oceanPresetId: 'tz-sst-front',
    });
  });

  it('a replace where every entry is refused leaves the stack alone; an empty one clears it', () => {
    const refused = planMapSetup({ oceanLayers: [{ layerId: 'ocean-nothing' }] }, context());
    expect(refused.ocean).toBeUndefined();
    expect(refused.dataLayers).toBe(1 + 1 + 1);
    expect(planMapSetup({ oceanLayers: [] }, context()).ocean).toEqual({ entries: [] });
  });

  it.each<[string, MapSetupSpec, string[] | undefined]>([
    ['[] without merge turns every species off', { species: [] }, []],
    ['[] with add changes nothing', { merge: 'add', species: [] }, undefined],
    ['add keeps the live species first', { merge: 'add', species: ['ca-ngu', 'muc'] }, ['muc', 'ca-ngu']],
    ['replace keeps only the list', { species: ['ca-ngu', 'ca-ngu'] }, ['ca-ngu']],
    ['nothing accepted changes nothing', { species: ['ca-nuc', 'shark'] }, undefined],
  ])('species: %s', (_name, spec, species) => {
    expect(planMapSetup(spec, context()).species).toEqual(species);
  });

  it('species unknown and unavailable at the target view are told apart', () => {
    const seen: unknown[] = [];
    const plan = planMapSetup(
      { species: ['shark', 'ca-nuc', 'ca-ngu'], view: { lat: 9, lon: 103 } },
      context({
        speciesAvailable: (species, view) => {
          seen.push(view);
          return species !== 'ca-nuc';
        },
      }),
    );
    expect(plan).toMatchObject({
      skippedUnknown: ['shark'],
      skippedUnavailable: ['ca-nuc'],
      species: ['ca-ngu'],
    });
    expect(seen[0]).toEqual({ lat: 9, lon: 103 });
  });

  it('weather codes: unknown skipped, add counts the live data codes too', () => {
    const plan = planMapSetup({ merge: 'add', weather: ['wind', 'hail', 'wind-particles'] }, context());
    expect(plan).toMatchObject({ weather: ['wind', 'wind-particles'], skippedUnknown: ['hail'] });
    expect(plan.dataLayers).toBe(1 + 1 + 2);
    expect(planMapSetup({ weather: [] }, context())).toMatchObject({ weather: [], dataLayers: 2 });
  });

  it('two ocean fields and a species need multi mode', () => {
    const plan = planMapSetup(
      {
        oceanLayers: [
          { layerId: 'ocean-temp-depth' },
          { layerId: 'ocean-chlorophyll', presentation: 'footprint' },
        ],
        species: ['ca-ngu'],
        weather: [],
      },
      context(),
    );
    expect(plan.dataLayers).toBe(3);
    expect(plan.needsMulti).toBe(true);
  });

  it('each list holds an id once, and a bad setup never throws', () => {
    const plan = planMapSetup(
      { species: ['shark', 'shark'], weather: ['shark'], view: 'here', date: 20250101, merge: 'both' },
      context(),
    );
    expect(plan.skippedUnknown).toEqual(['shark', 'date', 'view']);
    expect(plan.merge).toBeUndefined();
  });
});

describe('isCalendarDay', () => {
  it.each([
    ['2025-02-28', true],
    ['2025-02-29', false],
    ['2025-13-01', false],
    ['2025-1-01', false],
    ['2025-01-01T00:00', false],
  ])('%s → %s', (text, valid) => {
    expect(isCalendarDay(text)).toBe(valid);
  });
});
