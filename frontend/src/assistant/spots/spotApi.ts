// The spot book's commands as the page calls them, and the own vessel's last position.
import { invoke } from '../../native/bridge';

export type SpotSource = 'manual' | 'ai' | 'own_vessel';

export interface FishingSpot {
  id: number;
  name: string;
  lat: number;
  lon: number;
  note: string | null;
  species: string[];
  depthM: number | null;
  rating: number | null;
  source: SpotSource;
  createdAt: string;
  updatedAt: string;
}

// For an update, a member left out keeps the stored field, and a null note, depth or
// rating clears it.
export interface SpotInput {
  name?: string;
  lat?: number;
  lon?: number;
  note?: string | null;
  species?: string[];
  depthM?: number | null;
  rating?: number | null;
  source?: SpotSource;
}

export interface VesselPosition {
  mmsi: number;
  name: string | null;
  isOwn: boolean;
  shipClass: string;
  lat: number;
  lon: number;
  cog: number | null;
  sog: number | null;
  heading: number | null;
  navStatus: number | null;
  positionAt: string;
}

export const listSpots = () => invoke<FishingSpot[]>('spots_list');
export const createSpot = (input: SpotInput) => invoke<FishingSpot>('spots_create', { input });
export const updateSpot = (id: number, input: SpotInput) =>
  invoke<FishingSpot>('spots_update', { id, input });
export const deleteSpot = (id: number) => invoke<boolean>('spots_delete', { id });
export const ownPosition = () => invoke<VesselPosition | null>('own_vessel_position');
