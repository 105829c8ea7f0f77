// The numbers the workspace zones show: active fish species and visible ocean layers.
// The map workspace keeps them; until it reports, nothing is on.
import { create } from 'zustand';

export interface WorkspaceCounts {
  activeSpecies: number;
  visibleOceanLayers: number;
}

export const useWorkspaceCounts = create<WorkspaceCounts>(() => ({
  activeSpecies: 0,
  visibleOceanLayers: 0,
}));
