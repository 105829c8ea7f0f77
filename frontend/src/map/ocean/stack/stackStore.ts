// The Ocean panel's stack store, kept under "sv.ocean.v1": written 200 ms after the last
// change and at once when the page is hidden with a write pending.
import { create } from 'zustand';

import type { OceanLayerSpec } from '../types';
import { type LayerInstance, type Presentation, switchPresentation } from './instances';
import { useOceanRuntimeStore } from './runtimeStore';
import {
  OCEAN_STORAGE_KEY,
  type OceanPreset,
  readStoredState,
  type StoredOceanState,
  storedText,
} from './stackStorage';

export const WRITE_DELAY_MS = 200;

export interface OceanStackState extends StoredOceanState {
  setStack(stack: LayerInstance[], presetId?: string, depth?: number): void;
  addLayer(instance: LayerInstance): void;
  updateLayer(uid: string, patch: Partial<LayerInstance>): void;
  updateLayers(patches: Record<string, Partial<LayerInstance>>): void;
  replaceLayer(instance: LayerInstance): void;
  removeLayer(uid: string): void;
  moveLayer(uid: string, delta: number): void;
  setDepth(depth: number | undefined): void;
  setPanelOpen(open: boolean): void;
  setExpanded(uid: string | null): void;
  saveUserPreset(name: string): OceanPreset;
  deleteUserPreset(id: string): void;
  renameUserPreset(id: string, name: string): void;
  markSeeded(): void;
}

function readStorage(): StoredOceanState {
  try {
    return readStoredState(localStorage.getItem(OCEAN_STORAGE_KEY));
  } catch {
    return readStoredState(null);
  }
}

export function withoutUid(instance: LayerInstance): Omit<LayerInstance, 'uid'> {
  const layer: Partial<LayerInstance> = { ...instance };
  delete layer.uid;
  return layer as Omit<LayerInstance, 'uid'>;
}

export const useOceanStackStore = create<OceanStackState>()((set, get) => ({
  ...readStorage(),
  setStack: (stack, presetId, depth) =>
    set((s) => ({
      stack,
      lastPresetId: presetId ?? s.lastPresetId,
      depth: depth ?? s.depth,
      expandedUid: stack.some((i) => i.uid === s.expandedUid) ? s.expandedUid : null,
    })),
  addLayer: (instance) => set((s) => ({ stack: [...s.stack, instance], expandedUid: instance.uid })),
  updateLayer: (uid, patch) =>
    set((s) => ({ stack: s.stack.map((i) => (i.uid === uid ? { ...i, ...patch, uid } : i)) })),
  updateLayers: (patches) =>
    set((s) => ({
      stack: s.stack.map((i) => (patches[i.uid] ? { ...i, ...patches[i.uid], uid: i.uid } : i)),
    })),
  replaceLayer: (instance) =>
    set((s) => ({ stack: s.stack.map((i) => (i.uid === instance.uid ? instance : i)) })),
  removeLayer: (uid) =>
    set((s) => ({
      stack: s.stack.filter((i) => i.uid !== uid),
      expandedUid: s.expandedUid === uid ? null : s.expandedUid,
    })),
  moveLayer: (uid, delta) =>
    set((s) => {
      const from = s.stack.findIndex((i) => i.uid === uid);
      const to = from + delta;
      if (from < 0 || to < 0 || to >= s.stack.length || delta === 0) return {};
      const stack = [...s.stack];
      [stack[from], stack[to]] = [stack[to], stack[from]];
      return { stack };
    }),
  setDepth: (depth) => set({ depth }),
  setPanelOpen: (panelOpen) => set({ panelOpen }),
  setExpanded: (expandedUid) => set({ expandedUid }),
  saveUserPreset: (name) => {
    const { stack, depth, userPresets } = get();
    const preset: OceanPreset = {
      id: `user-${Date.now().toString(36)}`,
      name: name.trim(),
      builtIn: false,
      layers: stack.map(withoutUid),
    };
    if (depth !== undefined) preset.depth = depth;
    set({ userPresets: [...userPresets, preset], lastPresetId: preset.id });
    return preset;
  },
  deleteUserPreset: (id) =>
    set((s) => ({
      userPresets: s.userPresets.filter((p) => p.id !== id),
      lastPresetId: s.lastPresetId === id ? undefined : s.lastPresetId,
    })),
  renameUserPreset: (id, name) => {
    const trimmed = name.trim();
    if (!trimmed) return;
    set((s) => ({ userPresets: s.userPresets.map((p) => (p.id === id ? { ...p, name: trimmed } : p)) }));
  },
  markSeeded: () => set({ seeded: true }),
}));

let pendingWrite: ReturnType<typeof setTimeout> | null = null;

function writeNow(): void {
  if (pendingWrite) clearTimeout(pendingWrite);
  pendingWrite = null;
  try {
    localStorage.setItem(OCEAN_STORAGE_KEY, storedText(useOceanStackStore.getState()));
  } catch {
    // A full or refused storage leaves the stack working for this session.
  }
}

useOceanStackStore.subscribe(() => {
  if (pendingWrite) clearTimeout(pendingWrite);
  pendingWrite = setTimeout(writeNow, WRITE_DELAY_MS);
});

if (typeof window !== 'undefined') {
  window.addEventListener('pagehide', () => {
    if (pendingWrite) writeNow();
  });
}

// For tests: the store as a fresh page would read it from storage.
export function reloadOceanStackStore(): void {
  if (pendingWrite) clearTimeout(pendingWrite);
  pendingWrite = null;
  useOceanStackStore.setState(readStorage());
}

// Switches one stack layer to another presentation; the engine's results for the old
// one no longer apply.
export function switchLayerPresentation(uid: string, spec: OceanLayerSpec, presentation: Presentation): void {
  const { stack, replaceLayer } = useOceanStackStore.getState();
  const instance = stack.find((i) => i.uid === uid);
  if (!instance || instance.presentation === presentation) return;
  const runtime = useOceanRuntimeStore.getState();
  const next = switchPresentation(instance, spec, presentation, stack, runtime.autoRanges[uid]);
  runtime.clearUid(uid);
  replaceLayer(next);
}
