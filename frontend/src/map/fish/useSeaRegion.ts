// The sea region of the chart's centre, read again after every move.
import { useEffect, useState } from 'react';

import { subscribeCurrentMap } from '../currentMap';
import { regionOf, type SeaRegion } from './species';

export function useSeaRegion(): SeaRegion {
  const [region, setRegion] = useState<SeaRegion>('vn_scs');
  useEffect(() => {
    let stopMap: (() => void) | null = null;
    const stop = subscribeCurrentMap((map) => {
      stopMap?.();
      const read = () => {
        const { lat, lng } = map.getCenter();
        setRegion(regionOf(lat, lng));
      };
      read();
      map.on('moveend', read);
      stopMap = () => map.off('moveend', read);
    });
    return () => {
      stop();
      stopMap?.();
    };
  }, []);
  return region;
}
