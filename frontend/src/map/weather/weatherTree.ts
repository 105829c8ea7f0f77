// The Marine Layers drawer's layer tree: the layers fishers use most at the top (winds,
// waves, swell and currents each with their animated flow, radar, satellite), then the
// groups, ending with every remaining catalogue code by category. Built from the
// catalogue, so no code is left out and none shows twice in the category groups.
import type { LayerControls } from './layerControls';
import { CYCLONE_CODE, CYCLONE_STATE_ID, WEATHER_CATEGORIES, WEATHER_LAYERS } from './weatherCatalog';
import type { WeatherTreeTextKey } from './weatherTreeTexts';

export interface TreeLayer {
  kind: 'layer';
  stateId: string;
  weatherId: string;
  /** Own words for nodes whose code name would not tell them apart; else the code's name. */
  title?: WeatherTreeTextKey;
  controls: LayerControls;
  /** Switched on when the engine starts. */
  selected?: boolean;
  /** Animated flow drawn in white. */
  whiteFlow?: boolean;
  belowBoundaries?: boolean;
}

export interface TreeMulti {
  kind: 'multi';
  id: string;
  title: WeatherTreeTextKey;
  children: readonly TreeLayer[];
}

export interface TreeGroup {
  kind: 'group';
  id: string;
  /** A message id: `map.layerGroup.*` or `map.category.*`. */
  title: string;
  children: readonly (TreeLayer | TreeMulti)[];
}

export type TopNode = TreeLayer | TreeMulti;

const layer = (
  weatherId: string,
  controls: LayerControls = { opacity: 1 },
  more: Partial<TreeLayer> = {},
): TreeLayer => ({ kind: 'layer', stateId: weatherId, weatherId, controls, ...more });

const multi = (id: string, title: WeatherTreeTextKey, children: TreeLayer[]): TreeMulti => ({
  kind: 'multi',
  id,
  title,
  children,
});

export const TOP_NODES: readonly TopNode[] = [
  multi('winds', 'winds', [
    layer('wind-gusts', { opacity: 1, range: { min: 0, max: 60, step: 1, unit: 'kn' } }),
    layer('wind-particles', { opacity: 1 }, { title: 'windFlow', whiteFlow: true }),
  ]),
  multi('waves', 'waves', [
    layer('wave-heights', { opacity: 0.6 }),
    layer('wave-periods', { opacity: 0.6 }),
    layer('wave-particles', { opacity: 0.9 }, { title: 'waveFlow' }),
  ]),
  multi('swell', 'swell', [
    layer('swell-heights', { opacity: 0.7 }),
    layer('swell-periods', { opacity: 1 }),
    layer('swell-particles', { opacity: 0.9 }, { title: 'swellFlow', whiteFlow: true }),
  ]),
  multi('ocean-currents', 'oceanCurrents', [
    layer('ocean-currents', { opacity: 1, range: { min: 0, max: 4, step: 0.1, unit: 'kn' } }),
    layer('ocean-currents-particles', { opacity: 0.9 }, { title: 'currentsFlow', whiteFlow: true }),
  ]),
  layer(
    'radar',
    {
      opacity: 1,
      colorScales: ['Default'],
      interval: { value: 10, choices: [10], unit: 'dBZ' },
      quality: 'exact',
    },
    { title: 'radar' },
  ),
  layer('satellite', { opacity: 0.7, quality: 'exact' }),
  layer('satellite-geocolor', { opacity: 0.7, quality: 'exact' }),
];

const FIXED_GROUPS: readonly TreeGroup[] = [
  {
    kind: 'group',
    id: 'conditions',
    title: 'map.layerGroup.conditions',
    children: [
      layer('precip'),
      layer(
        'temperatures',
        {
          opacity: 1,
          labels: true,
          colorScales: ['Default', 'Inferno', 'Viridis', 'White'],
          interval: { value: 10, choices: [0, 1, 2, 5, 10], unit: '°F' },
          range: { min: -60, max: 120, step: 1, unit: '°F' },
          quality: 'exact',
        },
        { stateId: 'temperatures-boundaries', title: 'temperaturesBoundaries', belowBoundaries: true },
      ),
      ...[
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
      ].map((code) => layer(code)),
    ],
  },
  {
    kind: 'group',
    id: 'alerts',
    title: 'map.layerGroup.alerts',
    children: [
      layer('alerts', { opacity: 0.7 }),
      layer(CYCLONE_CODE, { opacity: 1 }, { stateId: CYCLONE_STATE_ID, selected: true }),
    ],
  },
  { kind: 'group', id: 'fires', title: 'map.layerGroup.fires', children: [layer('fires-obs')] },
];

const layersOf = (nodes: readonly (TopNode | TreeGroup)[]): TreeLayer[] =>
  nodes.flatMap((node) =>
    node.kind === 'layer' ? [node] : layersOf(node.children as readonly (TopNode | TreeGroup)[]),
  );

const placed = new Set(layersOf([...TOP_NODES, ...FIXED_GROUPS]).map((l) => l.weatherId));

export const TREE_GROUPS: readonly TreeGroup[] = [
  ...FIXED_GROUPS,
  ...WEATHER_CATEGORIES.map((category): TreeGroup => ({
    kind: 'group',
    id: category,
    // The last group holds the map's own codes too (places, roads, boundaries), and a
    // group above is already called "Other".
    title: category === 'other' ? 'map.layerGroup.mapOther' : `map.category.${category}`,
    children: WEATHER_LAYERS.filter((l) => l.category === category && !placed.has(l.id)).map((l) =>
      layer(l.id),
    ),
  })),
];

// Every layer of the tree, top items first, in the drawer's order.
export const TREE_LAYERS: readonly TreeLayer[] = layersOf([...TOP_NODES, ...TREE_GROUPS]);

export function treeLayer(stateId: string): TreeLayer | undefined {
  return TREE_LAYERS.find((l) => l.stateId === stateId);
}
