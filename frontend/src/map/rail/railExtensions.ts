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

function publish(next: readonly RailExtension[]): void {
  extensions = next;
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

// Tells every extension about a weather layer owner; returns the removal of all.
export function announceWeatherLayerOwner(owner: WeatherLayerOwner): () => void {
  const removals = extensions.flatMap((e) => (e.weatherLayerOwner ? [e.weatherLayerOwner(owner)] : []));
  return () => removals.forEach((remove) => remove());
}
