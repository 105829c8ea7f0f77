// The map's shared state: the map date and the small selections page parts share.
import { create } from 'zustand';

export type LonLat = [number, number];
// The polygon tool's name for one of its shapes.
export type ShapeId = string | number;

export interface MapState {
  activeOceanLayerIds: string[];
  activeFishLayerIds: string[];
  selectedPolygon: LonLat[];
  // The polygon tool's shapes, oldest first, and the one `selectedPolygon` is the ring of
  // (none for a ring the tool does not hold).
  drawnShapes: readonly ShapeId[];
  currentShape: ShapeId | null;
  openPolygonDrawer: boolean;
  polygonClearRequestId: number;
  // The last shape asked to leave the chart (saved as a zone); each ask is a new object.
  shapeRemoval: { shape: ShapeId } | null;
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
  setShapes(drawn: readonly ShapeId[], current: ShapeId | null): void;
  setOpenPolygonDrawer(open: boolean): void;
  // Every shape off the chart and the tool off.
  requestClearPolygon(): void;
  // That shape off the chart, the others kept.
  requestShapeRemoval(shape: ShapeId): void;
}

export const useMapStore = create<MapState>()((set) => ({
  activeOceanLayerIds: ['ocean-depth'],
  activeFishLayerIds: [],
  selectedPolygon: [],
  drawnShapes: [],
  currentShape: null,
  openPolygonDrawer: false,
  polygonClearRequestId: 0,
  shapeRemoval: null,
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
  setShapes: (drawn, current) => set({ drawnShapes: drawn, currentShape: current }),
  setOpenPolygonDrawer: (open) => set({ openPolygonDrawer: open }),
  requestClearPolygon: () =>
    set((s) => ({
      selectedPolygon: [],
      drawnShapes: [],
      currentShape: null,
      polygonClearRequestId: s.polygonClearRequestId + 1,
    })),
  requestShapeRemoval: (shape) => set({ shapeRemoval: { shape } }),
}));
