// How other page parts plug into the layer rail: a gate around every entry, a section at
// the end of the column, a settings tab, something in a group head, a gate around a
// group's layer drawer, and an owner of weather layers.
import { type ComponentType, type ReactNode, useSyncExternalStore } from 'react';

export type RailGroup = 'weather' | 'ocean' | 'fish';

export interface LayerGateProps {
  group: RailGroup;
  layerId: string;
  label: string;
  active: boolean;
  setActive(on: boolean): void;
  unavailable?: boolean;
  children: ReactNode;
}

export interface WeatherLayerOwner {
  id: string;
  /** The owner's layers that are on, by engine state id and weather code. */
  active(): { stateId: string; weatherId: string }[];
  setActive(stateIds: readonly string[], on: boolean): void;
}

export interface RailExtension {
  id: string;
  LayerGate?: ComponentType<LayerGateProps>;
  RailSection?: ComponentType;
  settingsTab?: { Label: ComponentType; Pane: ComponentType };
  GroupHeadExtra?: ComponentType<{ group: RailGroup }>;
  DrawerGate?: ComponentType<{ group: RailGroup; children: ReactNode }>;
  weatherLayerOwner?(owner: WeatherLayerOwner): () => void;
}

let extensions: readonly RailExtension[] = [];
const listeners = new Set<() => void>();
// Owners announced so far, and what each extension was told: an extension registered
// after an owner still learns of it, whatever order the page parts start in.
const owners: WeatherLayerOwner[] = [];
const told = new Map<RailExtension, Map<WeatherLayerOwner, () => void>>();

function tell(extension: RailExtension, owner: WeatherLayerOwner): void {
  if (!extension.weatherLayerOwner) return;
  const removals = told.get(extension) ?? new Map<WeatherLayerOwner, () => void>();
  told.set(extension, removals);
  if (!removals.has(owner)) removals.set(owner, extension.weatherLayerOwner(owner));
}

function forget(extension: RailExtension): void {
  for (const remove of told.get(extension)?.values() ?? []) remove();
  told.delete(extension);
}

function publish(next: readonly RailExtension[]): void {
  for (const gone of extensions.filter((e) => !next.includes(e))) forget(gone);
  extensions = next;
  for (const extension of next) for (const owner of owners) tell(extension, owner);
  for (const listener of [...listeners]) listener();
}

// Replaces an extension of the same id in its place, else appends it.
export function registerRailExtension(extension: RailExtension): () => void {
  const index = extensions.findIndex((e) => e.id === extension.id);
  publish(index >= 0 ? extensions.map((e, i) => (i === index ? extension : e)) : [...extensions, extension]);
  return () => {
    if (extensions.includes(extension)) publish(extensions.filter((e) => e !== extension));
  };
}

export function railExtensions(): readonly RailExtension[] {
  return extensions;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

export function useRailExtensions(): readonly RailExtension[] {
  return useSyncExternalStore(subscribe, railExtensions);
}

// Tells every extension, now and later, about a weather layer owner; returns its removal.
export function announceWeatherLayerOwner(owner: WeatherLayerOwner): () => void {
  owners.push(owner);
  for (const extension of extensions) tell(extension, owner);
  return () => {
    const at = owners.indexOf(owner);
    if (at >= 0) owners.splice(at, 1);
    for (const removals of told.values()) {
      removals.get(owner)?.();
      removals.delete(owner);
    }
  };
}
