// Where a double-click on the chart goes: a waypoint while the Navigation drawer is
// open, else the weather point drawer once the weather map runs. The parts that own
// those drawers register their handlers here.
export interface LngLat {
  lng: number;
  lat: number;
}

export interface DoubleClickTargets {
  navigationOpen?: () => boolean;
  addWaypoint?: (at: LngLat) => void;
  openWeatherPoint?: (at: LngLat) => void;
}

const targets: DoubleClickTargets = {};

export function setDoubleClickTargets(next: DoubleClickTargets): () => void {
  Object.assign(targets, next);
  return () => {
    for (const key of Object.keys(next) as (keyof DoubleClickTargets)[]) delete targets[key];
  };
}

export function routeDoubleClick(at: LngLat): 'waypoint' | 'weather' | null {
  if (targets.navigationOpen?.() && targets.addWaypoint) {
    targets.addWaypoint(at);
    return 'waypoint';
  }
  if (targets.openWeatherPoint) {
    targets.openWeatherPoint(at);
    return 'weather';
  }
  return null;
}
