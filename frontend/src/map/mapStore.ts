// The map's shared state: the map date and the small selections page parts share.
import { create } from 'zustand';

export type LonLat = [number, number];

export interface MapState {
  activeOceanLayerIds: string[];
  activeFishLayerIds: string[];
  selectedPolygon: LonLat[];
  openPolygonDrawer: boolean;
  polygonClearRequestId: number;
  depthFilter?: number;
  // ISO 8601 UTC; absent means today, the latest data.
  timestamp?: string;
  addOceanActiveLayer(id: string): void;
  removeOceanActiveLayer(id: string): void;
  changeDepthFilter(depth: number): void;
  changeTimestamp(iso: string | undefined): void;
  addFishActiveLayer(id: string): void;
  removeFishActiveLayer(id: string): void;
  setSelectedPolygon(ring: LonLat[]): void;
  setOpenPolygonDrawer(open: boolean): void;
  requestClearPolygon(): void;
}

export const useMapStore = create<MapState>()((set) => ({
  activeOceanLayerIds: ['ocean-depth'],
  activeFishLayerIds: [],
  selectedPolygon: [],
  openPolygonDrawer: false,
  polygonClearRequestId: 0,
  depthFilter: undefined,
  timestamp: undefined,
  addOceanActiveLayer: (id) => set((s) => ({ activeOceanLayerIds: [...s.activeOceanLayerIds, id] })),
  removeOceanActiveLayer: (id) =>
    set((s) => ({ activeOceanLayerIds: s.activeOceanLayerIds.filter((x) => x !== id) })),
  changeDepthFilter: (depth) => set({ depthFilter: depth }),
  changeTimestamp: (iso) => set({ timestamp: iso }),
  addFishActiveLayer: (id) => set((s) => ({ activeFishLayerIds: [...s.activeFishLayerIds, id] })),
  removeFishActiveLayer: (id) =>
    set((s) => ({ activeFishLayerIds: s.activeFishLayerIds.filter((x) => x !== id) })),
  setSelectedPolygon: (ring) => set({ selectedPolygon: ring }),
  setOpenPolygonDrawer: (open) => set({ openPolygonDrawer: open }),
  requestClearPolygon: () =>
    set((s) => ({ selectedPolygon: [], polygonClearRequestId: s.polygonClearRequestId + 1 })),
}));
