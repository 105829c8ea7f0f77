// A point as the weather point drawer writes it: whole degrees, minutes with three
// decimals and the hemisphere, latitude then longitude.
function part(value: number, positive: string, negative: string): string {
  const magnitude = Math.abs(value);
  let degrees = Math.floor(magnitude);
  let minutes = Number(((magnitude - degrees) * 60).toFixed(3));
  if (minutes >= 60) {
    degrees += 1;
    minutes = 0;
  }
  return `${degrees}° ${minutes.toFixed(3)}' ${value < 0 ? negative : positive}`;
}

export function pointText(lat: number, lon: number): string {
  return `${part(lat, 'N', 'S')} · ${part(lon, 'E', 'W')}`;
}
