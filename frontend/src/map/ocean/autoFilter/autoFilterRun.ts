// "Find water like this spot": every visible colour and footprint layer narrowed to the
// values inside a circle around a point, with the earlier scales kept for an undo.
import type { Language } from '../../../i18n/locale';
import { forward, inverse, transferOf, type Range } from '../colourScales';
import type { LayerInstance } from '../engine/types';
import { layerTitle } from '../format/layerNames';
import { formatRange } from '../format/numbers';
import { clampToScale } from '../format/ranges';
import type { ReadingTexts } from '../readingTexts';
import type { OceanReference, SavedScale } from '../stack/runtimeStore';
import type { OceanLayerSpec } from '../types';

export const AUTO_FILTER_RADII = [5, 10, 25] as const;
export const RUNNING_KEY = 'sv-autofilter';
const NO_DATA_SECONDS = 4;
const APPLIED_SECONDS = 8;
const FAILED_SECONDS = 6;

export type AutoFilterTexts = Pick<
  ReadingTexts,
  | 'autoFilterNoLayers'
  | 'autoFilterRunning'
  | 'autoFilterNoData'
  | 'autoFilterApplied'
  | 'autoFilterUndoHint'
  | 'autoFilterFailed'
  | 'autoFilterUndone'
>;

// A notice's words in a given language: a notice still on screen after a language switch
// is read again in the new one.
export type NoticeWords = (language: Language) => string;

export interface Notices {
  open(options: {
    key?: string;
    type: 'success' | 'warning' | 'error' | 'loading' | 'info';
    content: NoticeWords;
    description?: NoticeWords;
    duration?: number;
  }): unknown;
  destroy(key?: string): void;
}

export interface AutoFilterDeps {
  engine: {
    autoFilter(
      point: { lng: number; lat: number },
      radiusKm: number,
    ): Promise<Record<string, [number, number]>>;
    showReference(point: { lng: number; lat: number } | null, radiusKm?: number): void;
  };
  stack(): readonly LayerInstance[];
  specs(): ReadonlyMap<string, OceanLayerSpec>;
  updateLayers(patches: Record<string, Partial<LayerInstance>>): void;
  reference(): OceanReference | null;
  setReference(reference: OceanReference | null): void;
  notices: Notices;
  texts(language: Language): AutoFilterTexts;
}

// A range too narrow to show anything is widened around its middle.
export function widenedRange(
  spec: Pick<OceanLayerSpec, 'transfer' | 'decimals' | 'scaleBounds'>,
  range: Range,
): Range {
  const transfer = transferOf(spec);
  const a = forward(transfer, range[0]);
  const b = forward(transfer, range[1]);
  const least = transfer === 'log10' ? 0.02 : 2 * 10 ** -Math.max(0, spec.decimals ?? 0);
  let out = range;
  if (Math.abs(b - a) < least) {
    const middle = (a + b) / 2;
    out = [inverse(transfer, middle - least / 2), inverse(transfer, middle + least / 2)];
  }
  return clampToScale(spec, out);
}

export function candidatesOf(
  stack: readonly LayerInstance[],
  specs: ReadonlyMap<string, OceanLayerSpec>,
): LayerInstance[] {
  return stack.filter(
    (i) =>
      i.visible !== false &&
      (i.presentation === 'color' || i.presentation === 'footprint') &&
      specs.get(i.layerId)?.available === true,
  );
}

function scaleOf(instance: LayerInstance): SavedScale {
  const saved: SavedScale = {};
  if (instance.rangeMode !== undefined) saved.rangeMode = instance.rangeMode;
  if (instance.range) saved.range = [instance.range[0], instance.range[1]];
  if (instance.hideOutOfRange !== undefined) saved.hideOutOfRange = instance.hideOutOfRange;
  return saved;
}

export class AutoFilter {
  private generation = 0;

  constructor(private readonly deps: AutoFilterDeps) {}

  async run(point: { lng: number; lat: number }, radiusKm: number): Promise<void> {
    const { deps } = this;
    const texts = deps.texts;
    const candidates = candidatesOf(deps.stack(), deps.specs());
    if (!candidates.length) {
      deps.notices.open({ type: 'warning', content: (l) => texts(l).autoFilterNoLayers });
      return;
    }
    const generation = ++this.generation;
    deps.notices.open({
      key: RUNNING_KEY,
      type: 'loading',
      content: (l) => texts(l).autoFilterRunning,
      duration: 0,
    });
    let ranges: Record<string, [number, number]>;
    try {
      ranges = await deps.engine.autoFilter(point, radiusKm);
    } catch (error) {
      if (generation !== this.generation) return;
      deps.notices.destroy(RUNNING_KEY);
      const message = error instanceof Error ? error.message : String(error);
      deps.notices.open({
        type: 'error',
        content: (l) => texts(l).autoFilterFailed.replace('{message}', message),
        duration: FAILED_SECONDS,
      });
      return;
    }
    if (generation !== this.generation) return;
    deps.notices.destroy(RUNNING_KEY);
    this.apply(point, radiusKm, ranges);
  }

  private apply(
    point: { lng: number; lat: number },
    radiusKm: number,
    ranges: Record<string, [number, number]>,
  ) {
    const { deps } = this;
    const texts = deps.texts;
    const specs = deps.specs();
    const restore = { ...(deps.reference()?.restore ?? {}) };
    const patches: Record<string, Partial<LayerInstance>> = {};
    const lines: ((language: Language) => string)[] = [];
    // The stack as it is now: layers may have changed while the statistics came.
    for (const instance of candidatesOf(deps.stack(), specs)) {
      const found = ranges[instance.uid];
      const spec = specs.get(instance.layerId)!;
      if (!found || !found.every(Number.isFinite)) continue;
      const range = widenedRange(spec, found);
      if (!(instance.uid in restore)) restore[instance.uid] = scaleOf(instance);
      patches[instance.uid] = {
        rangeMode: 'manual',
        range,
        ...(instance.presentation === 'color' ? { hideOutOfRange: true } : {}),
      };
      lines.push((l) => `${layerTitle(spec, l, instance).name}: ${formatRange(spec, range)}`);
    }
    if (!lines.length) {
      deps.notices.open({
        type: 'warning',
        content: (l) => texts(l).autoFilterNoData,
        duration: NO_DATA_SECONDS,
      });
      return;
    }
    deps.updateLayers(patches);
    deps.engine.showReference(point, radiusKm);
    deps.setReference({ lng: point.lng, lat: point.lat, radiusKm, restore });
    deps.notices.open({
      type: 'success',
      content: (l) => texts(l).autoFilterApplied.replace('{km}', String(radiusKm)),
      description: (l) => [...lines.map((line) => line(l)), texts(l).autoFilterUndoHint].join('\n'),
      duration: APPLIED_SECONDS,
    });
  }

  // Hides the circle; the saved scales stay for an undo.
  clear(): void {
    const { deps } = this;
    deps.engine.showReference(null);
    const reference = deps.reference();
    deps.setReference(
      reference && Object.keys(reference.restore).length ? { ...reference, lng: null, lat: null } : null,
    );
  }

  canUndo(): boolean {
    return Object.keys(this.deps.reference()?.restore ?? {}).length > 0;
  }

  undo(): void {
    const { deps } = this;
    this.generation++;
    deps.notices.destroy(RUNNING_KEY);
    const restore = deps.reference()?.restore ?? {};
    const inStack = new Set(deps.stack().map((i) => i.uid));
    const patches: Record<string, Partial<LayerInstance>> = {};
    for (const [uid, saved] of Object.entries(restore)) {
      if (!inStack.has(uid)) continue;
      patches[uid] = { rangeMode: saved.rangeMode, range: saved.range, hideOutOfRange: saved.hideOutOfRange };
    }
    if (Object.keys(patches).length) deps.updateLayers(patches);
    deps.engine.showReference(null);
    deps.setReference(null);
    deps.notices.open({ type: 'success', content: (l) => deps.texts(l).autoFilterUndone });
  }
}
