// The AIS host of the signed-in workspace: the live targets and the history tracks on
// the current map whenever one exists and AIS is available.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useEffect } from 'react';

import { subscribeUiTag } from '../i18n/locale';
import { subscribeCurrentMap } from '../map/currentMap';
import { setAisLanguage } from './aisLanguage';
import { aisAvailable } from './aisBridge';
import { installLiveLayer } from './live/liveLayer';
import { installTrackLayer } from './tab/trackLayer';

// The AIS language follows every change of the UI language.
subscribeUiTag((tag) => setAisLanguage(tag));

export function useAisHost(): void {
  useEffect(() => {
    if (!aisAvailable()) return;
    let installed: { map: MapLibreMap; stop: () => void } | null = null;
    const uninstall = () => {
      installed?.stop();
      installed = null;
    };
    const install = (map: MapLibreMap) => {
      if (installed?.map === map) return;
      uninstall();
      const live = installLiveLayer(map);
      const tracks = installTrackLayer(map);
      const onRemove = () => uninstall();
      map.once('remove', onRemove);
      installed = {
        map,
        stop: () => {
          map.off('remove', onRemove);
          live.destroy();
          tracks.destroy();
        },
      };
    };
    const unsubscribe = subscribeCurrentMap(install);
    return () => {
      unsubscribe();
      uninstall();
    };
  }, []);
}
