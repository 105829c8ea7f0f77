// The workspace presets the fisher saved, which one is current, and the picker's own
// flags (the customise overlay's flag is the panels' own). Saved presets, `chosen` and `current` are stored after every change of them.
import { create } from 'zustand';
import {
  MAX_SAVED_PRESETS,
  presetName,
  readStoredPresets,
  writeStoredPresets,
  type PresetRef,
  type SavedWorkspacePreset,
} from './presetStorage';

export type PresetDialog =
  { mode: 'save'; includeLayout: boolean } | { mode: 'rename'; kind: PresetRef['kind']; id: string };

export interface WorkspacePresetState {
  presets: SavedWorkspacePreset[];
  chosen: boolean;
  current?: PresetRef;
  appliedThisSession: boolean;
  applying: string | null;
  dialog: PresetDialog | null;
  menuOpen: boolean;
}

export function newPresetId(now = Date.now()): string {
  let random = '';
  for (let i = 0; i < 3; i++) random += Math.floor(Math.random() * 36).toString(36);
  return `wsu-${now.toString(36)}${random}`;
}

export const useWorkspacePresets = create<WorkspacePresetState>(() => ({
  ...readStoredPresets(),
  appliedThisSession: false,
  applying: null,
  dialog: null,
  menuOpen: false,
}));

useWorkspacePresets.subscribe((state, before) => {
  if (
    state.presets !== before.presets ||
    state.chosen !== before.chosen ||
    state.current !== before.current
  ) {
    writeStoredPresets(state);
  }
});

export function setCurrentPreset(ref: PresetRef | undefined, applied: boolean): void {
  useWorkspacePresets.setState((s) => ({
    current: ref,
    chosen: s.chosen || applied,
    appliedThisSession: applied,
  }));
}

export function addPreset(preset: Omit<SavedWorkspacePreset, 'id' | 'savedAt'>): SavedWorkspacePreset {
  const stored: SavedWorkspacePreset = {
    ...preset,
    id: newPresetId(),
    savedAt: Date.now(),
    name: presetName(preset.name),
  };
  useWorkspacePresets.setState((s) => ({
    presets: [...s.presets, stored].slice(-MAX_SAVED_PRESETS),
    current: { kind: 'workspace', id: stored.id },
    chosen: true,
    appliedThisSession: true,
  }));
  return stored;
}

export function renamePreset(id: string, name: string): void {
  const cut = presetName(name);
  if (cut === '') return;
  useWorkspacePresets.setState((s) => ({
    presets: s.presets.map((p) => (p.id === id ? { ...p, name: cut } : p)),
  }));
}

export function deletePreset(id: string): void {
  useWorkspacePresets.setState((s) => ({
    presets: s.presets.filter((p) => p.id !== id),
    current: s.current?.kind === 'workspace' && s.current.id === id ? undefined : s.current,
  }));
}

export function setApplying(id: string | null): void {
  useWorkspacePresets.setState({ applying: id });
}

export function setPresetDialog(dialog: PresetDialog | null): void {
  useWorkspacePresets.setState({ dialog });
}

export function setPresetMenuOpen(menuOpen: boolean): void {
  useWorkspacePresets.setState({ menuOpen });
}
