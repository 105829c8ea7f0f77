// The Fish species tab of the rail settings: which species the rail shows.
import { useIntl } from 'react-intl';

import { useSpeciesName } from '../../fish/FishRailGroup';
import { RAIL_SPECIES } from '../../fish/species';
import { useLayerRailStore } from '../railStore';
import { PinHead, PinSwitchRow } from './pinLists';

export function FishSettingsTab() {
  const intl = useIntl();
  const hidden = useLayerRailStore((s) => s.hiddenFish);
  const setFishVisible = useLayerRailStore((s) => s.setFishVisible);
  const name = useSpeciesName();
  return (
    <div className="pl-settings-tab" data-tab="fish">
      <PinHead
        title={intl.formatMessage({ id: 'map.layerRail.fishTitle' })}
        count={RAIL_SPECIES.length - hidden.length}
        max={RAIL_SPECIES.length}
        hint={intl.formatMessage({ id: 'map.layerRail.fishHint' })}
      />
      <ul>
        {RAIL_SPECIES.map((species) => {
          const shown = !hidden.includes(species.id);
          return (
            <PinSwitchRow
              key={species.id}
              item={{
                id: species.id,
                name: name(species.id),
                tile: <img className="pl-tile" src={species.picture} alt="" draggable={false} />,
              }}
              pinned={shown}
              blocked={false}
              blockedText=""
              onToggle={() => setFishVisible(species.id, !shown)}
            />
          );
        })}
      </ul>
    </div>
  );
}
