// A position as fishers write it: degrees and minutes with the hemisphere letter.

function part(value: number, positive: string, negative: string): string {
  const absolute = Math.abs(value);
  let degrees = Math.floor(absolute);
  let minutes = Math.round((absolute - degrees) * 60 * 100) / 100;
  if (minutes >= 60) {
    degrees += 1;
    minutes = 0;
  }
  return `${degrees}°${minutes.toFixed(2).padStart(5, '0')}'${value < 0 ? negative : positive}`;
}

// "10°30.00'N 106°15.00'W"
export function formatLatLon(lat: number, lon: number): string {
  return `${part(lat, 'N', 'S')} ${part(lon, 'E', 'W')}`;
}
