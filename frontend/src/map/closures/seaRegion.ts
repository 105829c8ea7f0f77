// The sea region of a point: the Andaman Sea west of a line along the Thai-Malay
// peninsula, the Gulf of Thailand inside the line from Ca Mau to Kota Bharu, the South
// China Sea side everywhere else.
export type SeaRegion = 'vn_scs' | 'gulf_of_thailand' | 'andaman';

// (latitude, longitude) points of the peninsula's line, south to north.
const ANDAMAN_LINE: [number, number][] = [
  [5.5, 101.4],
  [6, 101.2],
  [6.5, 100.55],
  [7, 100.2],
  [8, 99.45],
  [9, 98.9],
  [10.5, 98.9],
  [12, 99.3],
  [14, 99.2],
];

function andamanLineAt(lat: number): number {
  if (lat <= ANDAMAN_LINE[0][0]) return ANDAMAN_LINE[0][1];
  for (let i = 1; i < ANDAMAN_LINE.length; i++) {
    const [lat2, lon2] = ANDAMAN_LINE[i];
    if (lat <= lat2) {
      const [lat1, lon1] = ANDAMAN_LINE[i - 1];
      return lon1 + ((lat - lat1) / (lat2 - lat1)) * (lon2 - lon1);
    }
  }
  return ANDAMAN_LINE[ANDAMAN_LINE.length - 1][1];
}

export function regionOf(lat: number, lon: number): SeaRegion {
  if (lon < 95 || lon > 105 || lat < 5.5 || lat > 14) return 'vn_scs';
  if (lon < andamanLineAt(lat)) return 'andaman';
  const [lon1, lat1, lon2, lat2] = [104.72, 8.6, 102.24, 6.1];
  return (lon2 - lon1) * (lat - lat1) - (lat2 - lat1) * (lon - lon1) < 0 ? 'gulf_of_thailand' : 'vn_scs';
}
