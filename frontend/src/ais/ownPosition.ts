// The own vessel's last known position, page-wide; it outlives the live layer so the
// map workspace's offline trip planning can centre on the boat.
export interface OwnPosition {
  lat: number;
  lon: number;
  at: number; // page clock, ms
}

let last: OwnPosition | null = null;

export function ownPosition(): OwnPosition | null {
  return last;
}

export function rememberOwnPosition(position: OwnPosition): void {
  last = position;
}
