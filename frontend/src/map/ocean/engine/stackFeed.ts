// The ocean stack and view the chart draws. The stack store and the Ocean panel set
// them; until they exist, tests and demonstrations do.
import type { EngineView, LayerInstance } from './types';

type Listener = () => void;

let layers: LayerInstance[] = [];
let view: EngineView = {};
const listeners = new Set<Listener>();

function tell(): void {
  for (const listener of [...listeners]) listener();
}

export function setOceanStack(next: readonly LayerInstance[]): void {
  layers = next.map((instance) => ({ ...instance }));
  tell();
}

export function setOceanView(next: EngineView): void {
  view = { ...next };
  tell();
}

export const oceanStack = (): readonly LayerInstance[] => layers;
export const oceanView = (): EngineView => view;

export function subscribeOceanStack(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
