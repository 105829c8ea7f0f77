// The workspace layout: which blocks show around the map and how. Kept in local storage
// and mirrored on the root element as data attributes, which the style sheet reads.
import { create } from 'zustand';

export interface WorkspaceUi {
  left: 'full' | 'icons' | 'hidden';
  right: 'open' | 'collapsed';
  rightTab: 'layers' | 'ai';
  speciesBar: boolean;
  timeBar: boolean;
  tray: boolean;
  density: 'compact' | 'comfortable';
  pinned: boolean;
}

export const WORKSPACE_UI_KEY = 'pelora.workspace.ui.v2';

export const DEFAULT_WORKSPACE_UI: Readonly<WorkspaceUi> = Object.freeze({
  left: 'full',
  right: 'open',
  rightTab: 'layers',
  speciesBar: true,
  timeBar: true,
  tray: true,
  density: 'compact',
  pinned: false,
});

function oneOf<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return allowed.includes(value as T) ? (value as T) : fallback;
}

function flag(value: unknown, fallback: boolean): boolean {
  return typeof value === 'boolean' ? value : fallback;
}

// Every member checked on its own: a bad one takes its default, the rest stay.
export function normalizeWorkspaceUi(value: unknown): WorkspaceUi {
  const raw = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  const d = DEFAULT_WORKSPACE_UI;
  return {
    left: oneOf(raw.left, ['full', 'icons', 'hidden'], d.left),
    right: oneOf(raw.right, ['open', 'collapsed'], d.right),
    rightTab: oneOf(raw.rightTab, ['layers', 'ai'], d.rightTab),
    speciesBar: flag(raw.speciesBar, d.speciesBar),
    timeBar: flag(raw.timeBar, d.timeBar),
    tray: flag(raw.tray, d.tray),
    density: oneOf(raw.density, ['compact', 'comfortable'], d.density),
    pinned: flag(raw.pinned, d.pinned),
  };
}

export function readWorkspaceUi(): WorkspaceUi {
  try {
    const text = window.localStorage.getItem(WORKSPACE_UI_KEY);
    return normalizeWorkspaceUi(text === null ? null : JSON.parse(text));
  } catch {
    return { ...DEFAULT_WORKSPACE_UI };
  }
}

function save(ui: WorkspaceUi): void {
  try {
    window.localStorage.setItem(WORKSPACE_UI_KEY, JSON.stringify(ui));
  } catch {
    // Blocked storage: the layout lasts for this page only.
  }
}

const onOff = (value: boolean) => (value ? 'on' : 'off');

// The root element's attributes for a layout.
export function workspaceUiAttributes(ui: WorkspaceUi): Record<string, string> {
  return {
    'data-ws-left': ui.left,
    'data-ws-right': ui.right,
    'data-ws-right-tab': ui.rightTab,
    'data-ws-species': onOff(ui.speciesBar),
    'data-ws-time': onOff(ui.timeBar),
    'data-ws-tray': onOff(ui.tray),
    'data-ws-density': ui.density,
    'data-ws-pinned': onOff(ui.pinned),
  };
}

function mirror(ui: WorkspaceUi): void {
  if (typeof document === 'undefined') return;
  for (const [name, value] of Object.entries(workspaceUiAttributes(ui))) {
    document.documentElement.setAttribute(name, value);
  }
}

export const useWorkspaceUi = create<WorkspaceUi>(() => {
  const ui = readWorkspaceUi();
  mirror(ui);
  return ui;
});

function apply(ui: WorkspaceUi): void {
  useWorkspaceUi.setState(ui, true);
  mirror(ui);
  save(ui);
}

// Merges `patch` into the layout, checks it as on reading, applies and saves it.
export function setUi(patch: Partial<WorkspaceUi>): void {
  apply(normalizeWorkspaceUi({ ...useWorkspaceUi.getState(), ...patch }));
}

// Every member back to its default, saved.
export function resetUi(): void {
  apply({ ...DEFAULT_WORKSPACE_UI });
}

export function getUi(): WorkspaceUi {
  return useWorkspaceUi.getState();
}
