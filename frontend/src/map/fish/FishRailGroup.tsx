// The fish group of the layer rail: one entry per species shown on the rail, dimmed where
// the chart's centre lies outside the species' waters.
import { useIntl } from 'react-intl';

import { useLanguage } from '../../i18n/LocaleProvider';
import { pickText } from '../../i18n/locale';
import { useMapStore } from '../mapStore';
import { RailEntry, RailGroupHead } from '../rail/RailEntry';
import { useLayerRailStore } from '../rail/railStore';
import { FishSettingsButton } from './FishSettingsButton';
import { switchFishOff, switchFishOn } from './fishSwitch';
import { FISH_TEXTS } from './fishTexts';
import { RAIL_SPECIES, speciesAvailableAt, speciesName } from './species';
import { useSeaRegion } from './useSeaRegion';

export function useSpeciesName(): (id: string) => string {
  const intl = useIntl();
  const language = useLanguage();
  const message = (key: string) => (intl.messages[key] ? intl.formatMessage({ id: key }) : null);
  return (id) => speciesName(id, language, message);
}

export function FishRailEntries() {
  const hidden = useLayerRailStore((s) => s.hiddenFish);
  const active = useMapStore((s) => s.activeFishLayerIds);
  const region = useSeaRegion();
  const language = useLanguage();
  const name = useSpeciesName();
  const shown = RAIL_SPECIES.filter((s) => !hidden.includes(s.id));
  const intl = useIntl();
  if (!shown.length) return null;
  return (
    <>
      <RailGroupHead title={intl.formatMessage({ id: 'map.layerRail.groupFish' })} />
      {shown.map((species) => {
        const on = active.includes(species.id);
        const present = speciesAvailableAt(species.id, region);
        const label = present
          ? name(species.id)
          : `${name(species.id)} · ${pickText(FISH_TEXTS.notInRegion, language)}`;
        return (
          <RailEntry
            key={species.id}
            group="fish"
            layerId={species.id}
            label={label}
            title={present ? undefined : pickText(FISH_TEXTS.notInGulf, language)}
            active={on}
            dimmed={!present}
            disabled={!present && !on}
            setActive={(next) => (next ? void switchFishOn(species.id) : switchFishOff(species.id))}
            picture={<img src={species.picture} alt="" className="pl-rail-picture" draggable={false} />}
            settings={<FishSettingsButton speciesId={species.id} name={name(species.id)} on={on} />}
          />
        );
      })}
    </>
  );
}
