// The spots tab's list: the search, the order by distance from the vessel, and the
// distance line of a row.
import { bearingDeg, distanceNm } from '../../ais/live/seaGeometry';
import type { Language } from '../../i18n/locale';
import { formatDecimal } from '../../i18n/numbers';
import { assistantText } from '../assistantTexts';
import { compassLabel } from './compassLabel';
import type { FishingSpot } from './spotApi';

const AT_VESSEL_NM = 0.05;

export function matchesSpot(spot: FishingSpot, search: string): boolean {
  const needle = search.trim().toLocaleLowerCase();
  if (!needle) return true;
  return [spot.name, spot.note ?? '', ...spot.species].some((text) =>
    text.toLocaleLowerCase().includes(needle),
  );
}

// Nearest first when the vessel is known; otherwise the book's order.
export function shownSpots(
  spots: readonly FishingSpot[],
  search: string,
  vessel: { lat: number; lon: number } | null,
): FishingSpot[] {
  const found = spots.filter((spot) => matchesSpot(spot, search));
  if (!vessel) return found;
  const distance = (spot: FishingSpot) => distanceNm(vessel.lat, vessel.lon, spot.lat, spot.lon);
  return found
    .map((spot) => ({ spot, nm: distance(spot) }))
    .sort((a, b) => a.nm - b.nm)
    .map(({ spot }) => spot);
}

// "at the vessel", or "3.2 nm 45° NE".
export function distanceText(
  spot: FishingSpot,
  vessel: { lat: number; lon: number },
  language: Language,
): string {
  const nm = distanceNm(vessel.lat, vessel.lon, spot.lat, spot.lon);
  if (nm < AT_VESSEL_NM) return assistantText('atVessel', language);
  const bearing = bearingDeg(vessel.lat, vessel.lon, spot.lat, spot.lon);
  return `${formatDecimal(nm, 1, language)} ${assistantText('nm', language)} ${Math.round(bearing) % 360}° ${compassLabel(bearing, language)}`;
}
