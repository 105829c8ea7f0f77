// Joins the map-setup module to the page: the rail's "workspace" extension (a gate that
// records every rail entry, the weather layer owners), the hooks a setup acts through,
// and what it needs to know of species, weather codes and the closures overlay. Once per
// page; every entry point of the setups calls it.
import { useLayoutEffect, useRef } from 'react';

import { currentMap } from '../../map/currentMap';
import { isRailSpecies, RAIL_SPECIES, regionOf, speciesAvailableAt } from '../../map/fish/species';
import { useMapStore } from '../../map/mapStore';
import { oceanCatalogState, subscribeOceanCatalog } from '../../map/ocean/catalogStore';
import { registerRailExtension, type LayerGateProps } from '../../map/rail/railExtensions';
import { useLayerRailStore } from '../../map/rail/railStore';
import { useClosuresStore } from '../../map/closures/closuresStore';
import { sendEngineTo } from '../../map/weather/engineClock';
import { isWeatherData } from '../../map/weather/isWeatherData';
import { WEATHER_LAYERS } from '../../map/weather/weatherCatalog';
import { useWeatherContext } from '../../map/weather/weatherContext';
import { registerDrawerCloser } from '../assistantToggle';
import { setPanels } from '../panels';
import { setSetupHooks, type SetupHooks } from './applyMapSetup';
import {
  addWeatherOwner,
  bumpRegistryVersion,
  removeRailRecord,
  subscribeRegistry,
  writeRailRecord,
} from './railRegistry';
import { setSetupKnowledge } from './workspaceSetups';

// Writes its entry into the registry on every render; removes it on unmount only while
// the record is still its own.
function RegistryGate({ group, layerId, label, active, setActive, unavailable, children }: LayerGateProps) {
  const token = useRef({}).current;
  const recorded = group === 'weather' || group === 'fish' ? group : null;
  useLayoutEffect(() => {
    if (recorded)
      writeRailRecord({
        group: recorded,
        layerId,
        label,
        active,
        unavailable: !!unavailable,
        setActive,
        token,
      });
  });
  useLayoutEffect(
    () => () => (recorded ? removeRailRecord(recorded, layerId, token) : undefined),
    [recorded, layerId, token],
  );
  return <>{children}</>;
}

function subscribeAll(listener: () => void): () => void {
  const stops = [
    subscribeRegistry(listener),
    useMapStore.subscribe(listener),
    useWeatherContext.subscribe(listener),
    subscribeOceanCatalog(() => listener()),
  ];
  return () => stops.forEach((stop) => stop());
}

const weatherCodes = new Set(WEATHER_LAYERS.map((layer) => layer.id));

const hooks: SetupHooks = {
  subscribe: subscribeAll,
  catalogSpecs: () => oceanCatalogState().specs,
  setLayerMode: (mode) => useLayerRailStore.getState().setLayerMode(mode),
  activeSpecies: () => useMapStore.getState().activeFishLayerIds,
  addSpecies: (id) => useMapStore.getState().addFishActiveLayer(id),
  removeSpecies: (id) => useMapStore.getState().removeFishActiveLayer(id),
  hiddenFish: () => useLayerRailStore.getState().hiddenFish,
  showFishOnRail: (id) => useLayerRailStore.getState().setFishVisible(id, true),
  isWeatherData,
  pinWeather: (code) => useLayerRailStore.getState().pinWeather(code),
  weatherReady: () => useWeatherContext.getState().controller !== null,
  weatherTimeline: () => {
    const timeline = useWeatherContext.getState().controller?.timeline;
    // The page's own road to the engine's clock: the hour the engine announces from
    // inside this go-to is not taken back as the map date.
    return timeline
      ? {
          start: timeline.startDate,
          end: timeline.endDate,
          goTo: (time) => sendEngineTo(timeline, time.toISOString()),
        }
      : null;
  },
  // The overlay is switched through its state, as a fisher's click would; the toggle
  // shows that state wherever it is drawn.
  setClosures: (on) => {
    useClosuresStore.setState({ on, userChose: true });
    return true;
  },
  setMapDate: (iso) => useMapStore.getState().changeTimestamp(iso),
  map: () => currentMap(),
  today: () => new Date(),
};

let installed = false;

export function installWorkspace(): void {
  if (installed) return;
  installed = true;
  setSetupHooks(hooks);
  setSetupKnowledge({
    speciesIds: () => RAIL_SPECIES.map((s) => s.id),
    weatherIds: () => weatherCodes,
    speciesAvailable: (species, view) => {
      const centre = view ?? currentMap()?.getCenter();
      if (!centre || !isRailSpecies(species)) return true;
      const lat = 'lat' in centre ? centre.lat : 0;
      const lon = 'lon' in centre ? centre.lon : 'lng' in centre ? centre.lng : 0;
      return speciesAvailableAt(species, regionOf(lat, lon));
    },
    closuresState: () => useClosuresStore.getState().on,
  });
  registerRailExtension({ id: 'workspace', LayerGate: RegistryGate, weatherLayerOwner: addWeatherOwner });
  // The registry's version also counts the closures toggle, which the edited mark reads.
  useClosuresStore.subscribe((state, previous) => {
    if (state.on !== previous.on) bumpRegistryVersion();
  });
  // The assistant takes the right side: the waypoint and zone drawers make way for it.
  registerDrawerCloser(() => {
    setPanels({ waypointsOpen: false });
    useMapStore.getState().setOpenPolygonDrawer(false);
  });
}
