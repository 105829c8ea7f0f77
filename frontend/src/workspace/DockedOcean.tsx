// The ocean panel as the desktop workspace mounts it: once for the page, docked in the
// right zone, on the day the map shows, without the fish-habitat layers the species
// bar owns.
import { useEffect } from 'react';

import { useLanguage } from '../i18n/LocaleProvider';
import { mapDay } from '../map/mapDay';
import { useMapStore } from '../map/mapStore';
import type { LayerInstance } from '../map/ocean/engine/types';
import { isHabitatInstance } from '../map/ocean/stack/instances';
import { useOceanStackStore } from '../map/ocean/stack/stackStore';
import { OceanApp } from '../map/ocean/panel/OceanApp';
import { useWorkspaceCounts } from './counts';
import { setOceanDockHost, useOceanDock } from './oceanDock';

const hideLegend = (instance: LayerInstance) => isHabitatInstance(instance);
const hideRow = (instance: LayerInstance) => isHabitatInstance(instance) && instance.visible === false;

export function OceanDockSlot() {
  return <div className="sv-ocean-dock" ref={setOceanDockHost} />;
}

export function DockedOcean() {
  const lang = useLanguage();
  const timestamp = useMapStore((s) => s.timestamp);
  const host = useOceanDock((s) => s.host);
  // The zone drawer takes the column while it is open; the legends stay.
  const zoneDrawerOpen = useMapStore((s) => s.openPolygonDrawer);
  const visible = useOceanStackStore(
    (s) => s.stack.filter((i) => i.visible !== false && !isHabitatInstance(i)).length,
  );
  useEffect(() => useOceanStackStore.getState().setPanelOpen(true), []);
  useEffect(() => useWorkspaceCounts.setState({ visibleOceanLayers: visible }), [visible]);
  return (
    <OceanApp
      docked
      hidePanel={zoneDrawerOpen}
      lang={lang}
      time={mapDay(timestamp)}
      hideLegend={hideLegend}
      hideRow={hideRow}
      panelHost={host}
    />
  );
}
