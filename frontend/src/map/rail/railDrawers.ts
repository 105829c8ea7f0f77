// The left drawers the rail and the chart open: one at a time. The weather layers drawer
// ("All layers"), the weather at a point (a double-click on the chart), the saved zones.
import { create } from 'zustand';

export type RailDrawer =
  { kind: 'weather-layers' } | { kind: 'weather-point'; lat: number; lon: number } | { kind: 'zones' };

interface RailDrawerState {
  drawer: RailDrawer | null;
}

export const useRailDrawer = create<RailDrawerState>(() => ({ drawer: null }));

export function openRailDrawer(drawer: RailDrawer): void {
  useRailDrawer.setState({ drawer });
}

// Closes the drawer of that kind, or any drawer.
export function closeRailDrawer(kind?: RailDrawer['kind']): void {
  const open = useRailDrawer.getState().drawer;
  if (open && (!kind || open.kind === kind)) useRailDrawer.setState({ drawer: null });
}

export function useRailDrawerOpen(kind: RailDrawer['kind']): boolean {
  return useRailDrawer((s) => s.drawer?.kind === kind);
}
