// Whether the map still shows what the current preset set up. Strict once the preset was
// applied in this run of the page; before that (a preset remembered from an earlier run)
// only additions count, since the fisher may have set things up some other way.
import type { LayerInstance } from '../../map/ocean/stack/instances';

export interface PresetExpectation {
  stack?: readonly Partial<LayerInstance>[];
  depth?: number;
  species?: readonly string[];
  weather?: readonly string[];
  closures?: boolean;
}

export interface PresentWorkspace {
  stack: readonly Partial<LayerInstance>[];
  depth?: number;
  species: readonly string[];
  /** Only the codes that paint data. */
  weather: readonly string[];
  /** null while the closures toggle is not on screen. */
  closures: boolean | null;
}

// An entry as compared: no uid, no undefined members, members in name order.
function comparable(entry: Partial<LayerInstance>): string {
  const members = Object.entries(entry)
    .filter(([name, value]) => name !== 'uid' && value !== undefined)
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  return JSON.stringify(members);
}

const sameSet = (a: readonly string[], b: readonly string[]) =>
  new Set(a).size === new Set(b).size && a.every((item) => b.includes(item));

export function isPresetEdited(
  expected: PresetExpectation,
  present: PresentWorkspace,
  strict: boolean,
): boolean {
  if (expected.stack) {
    if (expected.depth !== present.depth) return true;
    const want = expected.stack.map(comparable);
    const have = present.stack.map(comparable);
    if (want.length !== have.length || want.some((entry, i) => entry !== have[i])) return true;
  }
  if (expected.species) {
    const wanted = expected.species;
    if (strict ? !sameSet(wanted, present.species) : present.species.some((s) => !wanted.includes(s)))
      return true;
  }
  if (expected.weather) {
    const wanted = expected.weather;
    if (present.weather.some((code) => !wanted.includes(code))) return true;
  }
  return (
    strict &&
    expected.closures !== undefined &&
    present.closures !== null &&
    expected.closures !== present.closures
  );
}
