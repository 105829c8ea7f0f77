// The desktop workspace's "ocean-o" rail extension, installed once at start: the shorter
// default weather list, the Ocean stack's layer family, the fish family, the ocean
// group and tab, the habitat zones and grids, the weather family and status, and the
// ocean catalogue's first load.
import { installFishFamily } from '../fish/fishSwitch';
import { installHabitatGridSync } from '../fish/habitatGrid';
import { installHabitatZones } from '../fish/habitatZones';
import { loadOceanCatalog } from '../ocean/catalogStore';
import { oceanRailGroup, onOceanFieldsShown } from '../ocean/stack/railHooks';
import { noteActivation, registerLayerFamily } from './layerFamilies';
import { OceanRailGroup } from './OceanRailGroup';
import { type RailExtension, registerRailExtension } from './railExtensions';
import { BUILT_IN_WEATHER, OCEAN_COVERED_WEATHER, setDefaultWeather } from './railState';
import { reloadLayerRailStore } from './railStore';
import { installWeatherFamily } from '../weather/weatherLayerState';
import { WeatherDrawerGate, WeatherEntryGate, WeatherGroupStatus } from '../weather/WeatherStatusParts';
import { OceanSettingsTab, OceanTabLabel } from './settings/OceanSettingsTab';

export const OCEAN_EXTENSION_ID = 'ocean-o';

let removal: (() => void) | null = null;

// Later parts (the weather status) add their members to the extension.
export function installOceanRailExtension(extra: Omit<RailExtension, 'id'> = {}): () => void {
  removal?.();
  setDefaultWeather(BUILT_IN_WEATHER.filter((code) => !OCEAN_COVERED_WEATHER.includes(code)));
  reloadLayerRailStore();
  const removals = [
    registerLayerFamily({
      id: oceanRailGroup.ownerId,
      active: oceanRailGroup.active,
      turnOff: oceanRailGroup.turnOff,
    }),
    onOceanFieldsShown((uids) => noteActivation(oceanRailGroup.ownerId, uids)),
    installFishFamily(),
    installHabitatZones(),
    installHabitatGridSync(),
    installWeatherFamily(),
    registerRailExtension({
      id: OCEAN_EXTENSION_ID,
      RailSection: OceanRailGroup,
      settingsTab: { Label: OceanTabLabel, Pane: OceanSettingsTab },
      LayerGate: WeatherEntryGate,
      GroupHeadExtra: WeatherGroupStatus,
      DrawerGate: WeatherDrawerGate,
      ...extra,
    }),
  ];
  void loadOceanCatalog();
  removal = () => {
    removals.forEach((remove) => remove());
    removal = null;
  };
  return removal;
}
